// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/types.h"
#include "toolkit/widgets/window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Where a control sits in its container, in twips; the container's top-left corner is 0, 0.
struct Placement {
    Twips left = 0, top = 0, width = 0, height = 0;
};

// What every control on a window shares. Controls are shown in creation order, later ones in
// front, and take the focus by Tab in that order too.
class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const Placement& placement() const { return placement_; }
    bool enabled() const;
    void setEnabled(bool enabled);
    // What assistive technology calls the control where its caption does not say it.
    void setAccessibleName(std::string_view name);

    struct Impl;
    Impl& impl() { return *impl_; }

  protected:
    Control(Placement placement, std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;

  private:
    Placement placement_;
};

// A group box with a caption; its controls are placed relative to it.
class Frame : public Control, public Container {
  public:
    Frame(Container& parent, std::string_view caption, Placement placement);
    ~Frame() override;
    std::string caption() const;
    Area& area() override;

  private:
    std::unique_ptr<Area> area_;
};

// A check box with three values: 0 unchecked, 1 checked, 2 grayed. A user's click flips it between
// unchecked and checked first, then raises Click; setting a different value from code raises Click
// as well, once per change.
class CheckBox : public Control {
  public:
    CheckBox(Container& parent, std::string_view caption, Placement placement);
    std::string caption() const;
    int value() const;
    void setValue(int value);
    std::function<void()> onClick;
};

// Neither the default button (Enter) nor the cancel button (Esc) of its window.
class PushButton : public Control {
  public:
    PushButton(Container& parent, std::string_view caption, Placement placement);
    std::string caption() const;
    std::function<void()> onClick;
};

// A single-line editable text box. Its background is a colour value, system colours following the
// desktop theme; its font is set by name, size in points and boldness, and reads back as set.
class TextBox : public Control {
  public:
    TextBox(Container& parent, std::string_view text, Placement placement);
    std::string text() const;
    Colour backColor() const { return backColor_; }
    void setBackColor(Colour colour);
    std::string fontName() const;
    void setFontName(std::string_view name);
    double fontSize() const;
    // Sizes that no font can have (not above zero) leave the size as it was.
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool bold);
    // Assistive technology reads the box's background as #RRGGBB, and hears when it changes.
    void describeColour();
    // A left click in the box.
    std::function<void()> onClick;
    // An entry of the box's context menu (the right button, the Menu key or Shift+F10) below the
    // editing commands; an empty caption offers none.
    void setContextCommand(std::string_view caption);
    std::function<void()> onContextCommand;

  private:
    Colour backColor_ = SysColour::WindowBackground;
    bool describesColour_ = false;
};

// A box with a single sunken border, filled with its background colour.
class PictureBox : public Control {
  public:
    PictureBox(Container& parent, Placement placement, Colour backColor = SysColour::ButtonFace);
    Colour backColor() const { return backColor_; }
    void setBackColor(Colour colour);
    // Assistive technology reads the box's colour as #RRGGBB, and hears when it changes.
    void describeColour();
    std::function<void()> onClick;

  private:
    Colour backColor_;
    bool describesColour_ = false;
};

// Picture boxes that act as one control for the keyboard, each a button for assistive technology:
// a single tab stop, the arrow keys moving the focus between them in rows of `columns`, Space or
// Enter clicking the focused one as the left button does. The focus is drawn inside the border.
// The box clicked last is the chosen one, checked for assistive technology.
void groupAsGrid(const std::vector<PictureBox*>& boxes, int columns);

// Static text that wraps at its width and can be clicked.
class TextLabel : public Control {
  public:
    TextLabel(Container& parent, std::string_view caption, Placement placement);
    std::string caption() const;
    std::function<void()> onClick;
    // A tab stop is a button for the keyboard and assistive technology: Space or Enter click it.
    void setTabStop(bool tabStop);
    // A tab stop whose click can do nothing more is reported unavailable; it is still clicked.
    void setAvailable(bool available);
};

// The desktop's colour picker as a component of a window; it draws nothing on the window.
class ColourPicker {
  public:
    explicit ColourPicker(std::string title) : title_(std::move(title)) {}
    const std::string& title() const { return title_; }
    Colour color() const { return color_; }
    void setColor(Colour colour) { color_ = colour; }
    // Modal; a confirmed pick becomes the colour, a cancel leaves it as it was. A failure of the
    // picker itself is thrown to the caller.
    void ShowColor();

  private:
    std::string title_;
    Colour color_ = 0x00000000;
};

} // namespace tk
