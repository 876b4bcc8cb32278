// SPDX-License-Identifier: MIT
#pragma once

// The pane's Qt side, for the toolkit's keyboard and accessibility code and for tests that drive
// real widgets. Program code outside toolkit/ never includes this header.

#include "toolkit/pane/pane.h"

#include <QRect>

#include <vector>

class QObject;
class QWidget;

namespace tk {

class PaneKeyboard;

// Where an element is drawn, in pane pixels.
QRect elementRect(const Element& element);
// The pane behind a widget, or null for any other widget.
PicturePane* paneOf(QObject* object);
PaneKeyboard& keyboardOf(PicturePane& pane);
// Who to tell of changes for assistive technology, or null while none listens.
PaneListener* listenerOf(PicturePane& pane);
// What assistive technology lists: the visible icons and labels, left to right.
std::vector<Element*> shownElements(const PicturePane& pane);
// The visible icons, left to right: the keyboard's focus roves over these.
std::vector<Image*> shownIcons(const PicturePane& pane);

} // namespace tk
