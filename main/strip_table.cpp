// SPDX-License-Identifier: MIT
#include "main/strip_table.h"

#include <string>

// Adds the table's elements to the pane row by row; the kind picks the add call and so the columns
// that count: lineWidth for a line alone, picture for an image alone. No pointer to an element is
// kept.
void buildStrip(tk::PicturePane& pane) {
    using K = tk::Element::Kind;
    for (const StripElement& e : StripElements) {
        std::string name(e.name);
        tk::Element* added = nullptr;
        switch (e.kind) {
        case K::Line:
            added = &pane.addLine(name, e.a, e.b, e.c, e.d, e.colour, e.lineWidth);
            break;
        case K::Label:
            added = &pane.addLabel(name, e.a, e.b, e.c, e.d, std::string(strip::HintCaption));
            break;
        case K::Outline:
            added = &pane.addOutline(name, e.a, e.b, e.c, e.d, e.colour);
            break;
        case K::Frame:
            added = &pane.addFrame(name, e.a, e.b, e.c, e.d, e.colour);
            break;
        case K::Image:
            added = &pane.addImage(name, e.a, e.b, tk::Picture{e.picture});
            break;
        }
        // Rows such as Shape5(0) are built hidden.
        added->setVisible(e.visible);
    }
}
