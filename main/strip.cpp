// SPDX-License-Identifier: MIT
#include "main/strip.h"

#include <string>

Strip::Strip(tk::PicturePane& pane) {
    for (std::size_t row = 0; row < StripElements.size(); ++row) {
        const StripElement& e = StripElements[row];
        std::string name(e.name);
        const auto keep = [&](auto& added) {
            added.setVisible(e.visible);
            elements_[row] = &added;
            typed_[row] = &added;
        };
        switch (e.kind) {
        case strip::K::Line:
            keep(pane.addLine(name, e.a, e.b, e.c, e.d, e.colour, e.lineWidth));
            break;
        case strip::K::Label:
            keep(pane.addLabel(name, e.a, e.b, e.c, e.d, std::string(strip::HintCaption)));
            break;
        case strip::K::Outline:
            keep(pane.addOutline(name, e.a, e.b, e.c, e.d, e.colour));
            break;
        case strip::K::Frame:
            keep(pane.addFrame(name, e.a, e.b, e.c, e.d, e.colour));
            break;
        case strip::K::Image:
            keep(pane.addImage(name, e.a, e.b, tk::Picture{e.picture}));
            break;
        }
    }
}
