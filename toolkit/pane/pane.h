// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/picture_list.h"
#include "toolkit/platform/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class Element;
class Image;
class PicturePane;

// Who hears of what the pane shows, for assistive technology: the pane's accessible view listens
// while it exists, and the pane asks nothing of accessibility itself.
class PaneListener {
  public:
    // After the pane has taken in a round of changes.
    virtual void changed() = 0;
    // The keyboard's focus is now on this element.
    virtual void focusMoved(Element& element) = 0;

  protected:
    ~PaneListener() = default;
};

// What an element or the pane does with the pointer; an empty handler ignores the event.
struct PointerHandlers {
    std::function<void(const MouseEvent&)> mouseMove;
    std::function<void(const MouseEvent&)> mouseDown;
    std::function<void(const MouseEvent&)> mouseUp;
    std::function<void()> click;
    std::function<void()> dblClick;
    // The keyboard's focus arriving at an icon and leaving it again.
    std::function<void()> gotFocus;
    std::function<void()> lostFocus;
};

// What an element paints with while its pane paints: the pane's own.
class ElementPainter;

// A lightweight element drawn by its pane. Setters that change nothing repaint nothing. Each kind
// says where it lies, what it looks like, whether it takes the pointer and how it is drawn.
class Element {
  public:
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element() = default;

    const std::string& name() const { return name_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { assign(visible_, visible); }

    // Only images and labels take pointer events; the rest let them through to the pane.
    virtual bool takesPointer() const { return false; }
    PointerHandlers events;

    // Where the element is drawn and takes the pointer, shown or not, in the pane's pixels.
    virtual PixelRect bounds() const = 0;
    // What it looks like apart from where it is: a change here needs a repaint too.
    virtual std::uint64_t look() const { return 0; }
    // Draws it within its bounds.
    virtual void paint(ElementPainter& painter) const = 0;
    // The colour that covers its whole inside, for a pane that paints over it; none when the
    // inside lets what is behind show through.
    virtual std::optional<Colour> fill() const { return std::nullopt; }
    // The icon this element is, for the keyboard and assistive technology; null for the others.
    virtual Image* asIcon() { return nullptr; }
    virtual const Image* asIcon() const { return nullptr; }

    // What assistive technology calls the element; a label is called by its caption unless named.
    virtual const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }

  protected:
    Element(PicturePane& pane, std::string name) : pane_(pane), name_(std::move(name)) {}
    // A change of look (picture, colour, visibility) or of place (a coordinate).
    template <typename T> void assign(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            changed(false);
        }
    }
    template <typename T> void place(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            changed(true);
        }
    }
    void changed(bool moved);

  private:
    friend class PicturePane;
    friend class IconPress;
    // Between a press it took and its release: an icon shows its pressed picture meanwhile.
    virtual void showPressed(bool) {}

    PicturePane& pane_;
    std::string name_;
    bool visible_ = true;
    std::size_t index_ = 0; // place in the pane's stacking order, so a change finds its record
    std::string accessibleName_;
};

// An element placed by its top-left corner: an image, a shape or a label.
class Box : public Element {
  public:
    Twips left() const { return left_; }
    void setLeft(Twips left) { place(left_, left); }
    Twips top() const { return top_; }

  protected:
    Box(PicturePane& pane, std::string name, Twips left, Twips top)
        : Element(pane, std::move(name)), left_(left), top_(top) {}

  private:
    Twips left_, top_;
};

// Shows one picture at its natural 16 x 16 size, transparent pixels letting the background through:
// its own, or while pressed its pressed picture if it has one.
class Image final : public Box {
  public:
    Image(PicturePane& pane, std::string name, Twips left, Twips top, Picture picture)
        : Box(pane, std::move(name), left, top), picture_(picture) {}
    // The picture it shows now.
    Picture picture() const {
        return pressed_ && pressedPicture_.index ? pressedPicture_ : picture_;
    }
    void setPicture(Picture picture) {
        changeShown([&] { picture_ = picture; });
    }
    // None (index 0): a press shows no picture of its own.
    void setPressedPicture(Picture picture) {
        changeShown([&] { pressedPicture_ = picture; });
    }

    bool takesPointer() const override { return true; }
    PixelRect bounds() const override;
    std::uint64_t look() const override { return static_cast<std::uint64_t>(picture().index); }
    void paint(ElementPainter& painter) const override;
    Image* asIcon() override { return this; }
    const Image* asIcon() const override { return this; }

  private:
    void showPressed(bool pressed) override {
        changeShown([&] { pressed_ = pressed; });
    }
    // Only a change of the picture shown needs a repaint.
    template <typename Change> void changeShown(Change change) {
        const Picture before = picture();
        change();
        if (!(picture() == before))
            changed(false);
    }

    Picture picture_;
    Picture pressedPicture_{0};
    bool pressed_ = false;
};

class Line final : public Element {
  public:
    Line(PicturePane& pane, std::string name, Twips x1, Twips y1, Twips x2, Twips y2, Colour colour,
         int width)
        : Element(pane, std::move(name)), x1_(x1), y1_(y1), x2_(x2), y2_(y2), colour_(colour),
          width_(width) {}
    Twips x1() const { return x1_; }
    Twips x2() const { return x2_; }
    Twips y1() const { return y1_; }
    Twips y2() const { return y2_; }
    void setX1(Twips x) { place(x1_, x); }
    void setX2(Twips x) { place(x2_, x); }
    Colour colour() const { return colour_; }
    int width() const { return width_; }

    PixelRect bounds() const override;
    void paint(ElementPainter& painter) const override;

  private:
    Twips x1_, y1_, x2_, y2_;
    Colour colour_;
    int width_;
};

// A rectangle: an outline only (transparent inside), or a highlight frame filled with its BackColor
// and edged in the window-text colour.
class Shape : public Box {
  public:
    Twips width() const { return width_; }
    Twips height() const { return height_; }
    // The fill of a frame, the border of an outline.
    Colour backColor() const { return colour_; }
    void setBackColor(Colour colour) { assign(colour_, colour); }

    PixelRect bounds() const override;
    std::uint64_t look() const override { return colour_; }

  protected:
    Shape(PicturePane& pane, std::string name, Twips left, Twips top, Twips width, Twips height,
          Colour colour)
        : Box(pane, std::move(name), left, top), width_(width), height_(height), colour_(colour) {}

  private:
    Twips width_, height_;
    Colour colour_;
};

class Outline final : public Shape {
  public:
    Outline(PicturePane& pane, std::string name, Twips left, Twips top, Twips width, Twips height,
            Colour border)
        : Shape(pane, std::move(name), left, top, width, height, border) {}
    void paint(ElementPainter& painter) const override;
};

class HighlightFrame final : public Shape {
  public:
    HighlightFrame(PicturePane& pane, std::string name, Twips left, Twips top, Twips width,
                   Twips height, Colour fill)
        : Shape(pane, std::move(name), left, top, width, height, fill) {}
    void paint(ElementPainter& painter) const override;
    std::optional<Colour> fill() const override { return backColor(); }
};

// One line of text on a transparent background in the button-text colour.
class Label final : public Box {
  public:
    Label(PicturePane& pane, std::string name, Twips left, Twips top, Twips width, Twips height,
          std::string caption)
        : Box(pane, std::move(name), left, top), width_(width), height_(height),
          caption_(std::move(caption)) {}
    Twips width() const { return width_; }
    Twips height() const { return height_; }
    const std::string& caption() const { return caption_; }

    bool takesPointer() const override { return true; }
    PixelRect bounds() const override;
    void paint(ElementPainter& painter) const override;
    const std::string& accessibleName() const override {
        return Element::accessibleName().empty() ? caption_ : Element::accessibleName();
    }

  private:
    Twips width_, height_;
    std::string caption_; // UTF-8
};

// A borderless child pane that paints its elements back to front and routes the pointer itself:
// a press captures the element under it until the last button goes up.
// For the keyboard it is one tab stop whose focus roves over the visible icons, left to right:
// Left, Right, Home and End move it, Space or Enter presses the icon as the left button does, and
// Shift+F10 or the Menu key raise onContextMenu. Assistive technology sees a tool bar of the
// visible icons (push buttons) and labels (static text).
class PicturePane {
  public:
    explicit PicturePane(Twips height);
    ~PicturePane();
    PicturePane(const PicturePane&) = delete;
    PicturePane& operator=(const PicturePane&) = delete;

    // Elements are added front first and never removed.
    Image& addImage(std::string name, Twips left, Twips top, Picture picture);
    Line& addLine(std::string name, Twips x1, Twips y1, Twips x2, Twips y2, Colour colour,
                  int width);
    Shape& addOutline(std::string name, Twips left, Twips top, Twips width, Twips height,
                      Colour border);
    Shape& addFrame(std::string name, Twips left, Twips top, Twips width, Twips height,
                    Colour fill);
    Label& addLabel(std::string name, Twips left, Twips top, Twips width, Twips height,
                    std::string caption);

    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

    bool visible() const;
    void setVisible(bool visible);
    Twips height() const { return height_; }
    PointerHandlers events;
    // Shift+F10 or the Menu key: where the popup belongs, under the focused icon or at the pane's
    // left edge when no icon shows the focus.
    std::function<void(ScreenPoint at)> onContextMenu;

    const std::string& accessibleName() const;
    void setAccessibleName(std::string_view name);
    // The icon that holds or would take the keyboard focus: the last focused one while it is still
    // visible, otherwise the leftmost visible icon; null when no icon is visible.
    Image* focusIcon() const;
    // True while the pane shows the keyboard focus on focusIcon().
    bool showsFocus() const;

    // The element that would take a pointer event at this pane pixel, or null for the pane itself.
    Element* elementAt(int x, int y) const;
    // For tests: starts an empty record of every rectangle handed to paint, in order. Until this is
    // called the pane keeps nothing per paint, so nothing grows with use.
    void recordPaints();
    const std::vector<PixelRect>& paintLog() const;

    // Null when nothing listens; one listener at a time.
    PaneListener* listener() const { return listener_; }
    void setListener(PaneListener* listener) { listener_ = listener; }

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    friend class Element;
    friend class RepaintBatch;
    void elementChanged(std::size_t index, bool moved);
    void openBatch();
    void closeBatch();
    void syncNow();
    template <typename T, typename... Args> T& add(std::string name, Args&&... args);

    Twips height_;
    std::string accessibleName_;
    PaneListener* listener_ = nullptr; // outlives the widget, whose going removes the listener
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Element>> elements_;
};

} // namespace tk
