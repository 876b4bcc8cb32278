// SPDX-License-Identifier: MIT
#include "toolkit/pane/pane.h"

#include "toolkit/pane/pane_widget.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/platform/qt_bridge.h"

#include <QAccessible>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace tk {

PicturePane::PicturePane(Twips height) : height_(height), impl_(std::make_unique<Impl>(*this)) {}

// The widget goes first: what assistive technology holds of the elements goes with it.
PicturePane::~PicturePane() {
    impl_.reset();
}

template <typename T, typename... Args> T& PicturePane::add(std::string name, Args&&... args) {
    auto element = std::make_unique<T>(*this, std::move(name), std::forward<Args>(args)...);
    T& added = *element;
    added.index_ = elements_.size();
    elements_.push_back(std::move(element));
    impl_->records.push_back({});
    impl_->changed.reserve(elements_.size());
    if (added.takesPointer())
        impl_->pointerTakers.push_back(added.index_);
    impl_->note(added.index_, true);
    return added;
}

Image& PicturePane::addImage(std::string name, Twips left, Twips top, Picture picture) {
    return add<Image>(std::move(name), left, top, picture);
}

Line& PicturePane::addLine(std::string name, Twips x1, Twips y1, Twips x2, Twips y2, Colour colour,
                           int width) {
    return add<Line>(std::move(name), x1, y1, x2, y2, colour, width);
}

Shape& PicturePane::addOutline(std::string name, Twips left, Twips top, Twips width, Twips height,
                               Colour border) {
    return add<Outline>(std::move(name), left, top, width, height, border);
}

Shape& PicturePane::addFrame(std::string name, Twips left, Twips top, Twips width, Twips height,
                             Colour fill) {
    return add<HighlightFrame>(std::move(name), left, top, width, height, fill);
}

Label& PicturePane::addLabel(std::string name, Twips left, Twips top, Twips width, Twips height,
                             std::string caption) {
    return add<Label>(std::move(name), left, top, width, height, std::move(caption));
}

bool PicturePane::visible() const {
    return !impl_->isHidden();
}

void PicturePane::setVisible(bool visible) {
    const bool hadFocus = impl_->hasFocus();
    impl_->setVisible(visible);
    // Qt passes the focus of a hidden widget only to another tab stop; with none left in the
    // window the hidden strip would go on taking the keys. The window itself takes it then.
    if (!visible && hadFocus && impl_->hasFocus())
        impl_->window()->setFocus(Qt::OtherFocusReason);
}

const std::vector<PixelRect>& PicturePane::paintLog() const {
    return impl_->paintLog;
}

void PicturePane::recordPaints() {
    impl_->recording = true;
    impl_->paintLog.clear();
}

const std::string& PicturePane::accessibleName() const {
    return accessibleName_;
}

void PicturePane::setAccessibleName(std::string_view name) {
    accessibleName_ = std::string(name);
    impl_->setAccessibleName(toQString(name));
}

Image* PicturePane::focusIcon() const {
    return impl_->keyboard.focusIcon();
}

bool PicturePane::showsFocus() const {
    return impl_->keyboard.showsFocus();
}

QWidget* widgetOf(PicturePane& pane) {
    return &pane.impl();
}

QRect elementRect(const Element& element) {
    return boundsOf(element);
}

// Qt hands over any object, as its accessibility factory does: only the object's type tells a pane.
PicturePane* paneOf(QObject* object) {
    auto* impl = dynamic_cast<PicturePane::Impl*>(object);
    return impl ? &impl->pane : nullptr;
}

PaneListener* listenerOf(PicturePane& pane) {
    return listening(pane);
}

PaneKeyboard& keyboardOf(PicturePane& pane) {
    return pane.impl().keyboard;
}

std::vector<Element*> shownElements(const PicturePane& pane) {
    std::vector<Element*> shown;
    for (const auto& element : pane.elements())
        if (element->visible() && element->takesPointer())
            shown.push_back(element.get());
    std::stable_sort(shown.begin(), shown.end(), [](const Element* a, const Element* b) {
        return boundsOf(*a).left() < boundsOf(*b).left();
    });
    return shown;
}

std::vector<Image*> shownIcons(const PicturePane& pane) {
    std::vector<Image*> icons;
    for (Element* element : shownElements(pane))
        if (Image* icon = element->asIcon())
            icons.push_back(icon);
    return icons;
}

} // namespace tk
