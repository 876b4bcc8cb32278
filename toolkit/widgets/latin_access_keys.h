// SPDX-License-Identifier: MIT
#pragma once

// Access keys for users of non-Latin keyboard layouts. With a Russian layout active, the key that
// types "C" on a US layout types "с": a menu item marked "&Customize" would never answer to it.
// Shortcuts with Alt fall back to the Latin letter by themselves only while a Latin layout is
// configured beside the active one; a letter typed into an open menu, or into the menu bar once
// Alt has selected it, never does. Here both do, as such users expect, unless the letter typed in
// the active layout is an access key itself.

#include <QChar>

class QWidget;

namespace tk {

// The letter, upper case, that the key with this native scan code types on a US layout; null when
// it types no letter there. Scan codes are those of xkb on X11 and Wayland: the Linux input code
// plus 8, the same whatever layout is active.
QChar usLetterAt(unsigned nativeScanCode);

// Makes the menu's or the menu bar's access keys also answer to the keys that type their letters
// on a US layout.
void answerLatinAccessKeys(QWidget& menuOrBar);

// Makes Alt with the key that types a letter on a US layout press the access key of that letter
// in every window of the application (menu bar titles and commands, buttons, check boxes), where
// no active layout types a Latin letter with that key. Installed once, whoever asks first.
void answerLatinAltKeys();

} // namespace tk
