// SPDX-License-Identifier: MIT
#include "dialogs/form2.h"

#include "main/mdi_form1.h"
#include "report/report.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/stored_values.h"

#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <string>

namespace {

// Down a column the shade darkens: greys to black, then red, orange, yellow, green, cyan, blue
// and magenta; the last two rows are white.
// clang-format off
constexpr std::array<tk::Colour, 64> SwatchColours = {
    0x00FFFFFF, 0x00C0C0FF, 0x00C0E0FF, 0x00C0FFFF, 0x00C0FFC0, 0x00FFFFC0, 0x00FFC0C0, 0x00FFC0FF,
    0x00E0E0E0, 0x008080FF, 0x0080C0FF, 0x0080FFFF, 0x0080FF80, 0x00FFFF80, 0x00FF8080, 0x00FF80FF,
    0x00C0C0C0, 0x000000FF, 0x000080FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00FF0000, 0x00FF00FF,
    0x00808080, 0x000000C0, 0x000040C0, 0x0000C0C0, 0x0000C000, 0x00C0C000, 0x00C00000, 0x00C000C0,
    0x00404040, 0x00000080, 0x00004080, 0x00008080, 0x00008000, 0x00808000, 0x00800000, 0x00800080,
    0x00000000, 0x00000040, 0x00404080, 0x00004040, 0x00004000, 0x00404000, 0x00400000, 0x00400040,
    0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
    0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
};
// clang-format on

// Swatch k sits in row k / 8 and column k % 8; neighbours overlap by 15 twips.
constexpr tk::Placement swatchPlacement(int k) {
    return {120.0f + 240.0f * float(k % 8), 600.0f + 240.0f * float(k / 8), 255, 255};
}

// The store keeps colours as signed 32-bit numbers; system colours come out negative.
std::int32_t stored(tk::Colour colour) {
    return std::bit_cast<std::int32_t>(colour);
}
tk::Colour colourOf(std::int32_t value) {
    return std::bit_cast<tk::Colour>(value);
}

std::string reasonOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// What a screen reader says of a swatch: its place and its colour as #RRGGBB.
std::string swatchName(int k, tk::Colour colour) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string name = "Swatch " + std::to_string(k) + ", #";
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFF;
        name += Hex[byte >> 4];
        name += Hex[byte & 0xF];
    }
    return name;
}

// The swatches are one tab stop; the arrow keys move through the 8 x 8 grid.
std::vector<std::unique_ptr<tk::PictureBox>> makePictureColor(tk::Frame& frame) {
    std::vector<std::unique_ptr<tk::PictureBox>> swatches;
    std::vector<tk::PictureBox*> grid;
    for (int k = 0; k < static_cast<int>(SwatchColours.size()); ++k) {
        const tk::Colour colour = SwatchColours[std::size_t(k)];
        swatches.push_back(std::make_unique<tk::PictureBox>(frame, swatchPlacement(k), colour));
        swatches.back()->setAccessibleName(swatchName(k, colour));
        grid.push_back(swatches.back().get());
    }
    tk::groupAsGrid(grid, 8);
    return swatches;
}

} // namespace

Form2::Form2(MDIForm1& main)
    : window("Form2", 4455, 3015), fraAutoColor(window, "Palet Color", {0, 0, 2175, 3015}),
      Text1(fraAutoColor, "Text1", {120, 240, 1935, 285}),
      pictureColor_(makePictureColor(fraAutoColor)),
      Command1(fraAutoColor, "Color", {120, 2640, 975, 255}),
      Command2(fraAutoColor, "&OK", {1200, 2640, 855, 255}),
      Picture1(window, {2280, 90, 2175, 2925}),
      Label1(window, std::string(26, ' ') + "<", {2160, 120, 135, 2775}),
      CommonColor("Select Color"), main_(main) {
    window.onLoad = [this] { Form2_Load(); };
    window.onUnload = [this] { Form2_Unload(); };
    window.onCommitData = [this] { Form2_CommitData(); };
    for (int k = 0; k < static_cast<int>(pictureColor_.size()); ++k)
        PictureColor(k).onClick = [this, k] { PictureColor_Click(k); };
    Text1.onClick = [this] { Text1_Click(); };
    // Space and Enter in the sample are text; its context menu offers the picker to the keyboard.
    Text1.setContextCommand("Sample Co&lor...");
    Text1.setAccessibleName("Sample");
    Picture1.setAccessibleName("Preview");
    // A screen reader hears the colour that the preview and the sample show.
    Picture1.describeColour();
    Text1.describeColour();
    Text1.onContextCommand = [this] { Text1_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    Label1.onClick = [this] { Label1_Click(); };
    Label1.setTabStop(true);
    Label1.setAccessibleName("Hide Preview");
    Command2.onClick = [this] { Command2_Click(); };
}

void Form2::show() {
    window.showModeless(main_.window);
}

void Form2::Form2_Load() {
    SettingsStore store;
    Picture1.setBackColor(
        colourOf(readColour(store, palette::PreviewColour, palette::PreviewColour.design.colour)));
    Text1.setBackColor(
        colourOf(readColour(store, palette::SampleColour, stored(Text1.backColor()))));
    Text1.setFontSize(readFontSize(store, palette::SampleSize, palette::SampleSize.design.number));
    Text1.setFontBold(readFontBold(store, palette::SampleBold, palette::SampleBold.design.number));
    Text1.setFontName(readFontName(store, palette::SampleName, palette::SampleName.design.text));
}

void Form2::Form2_Unload() {
    auto store = std::make_shared<SettingsStore>();
    writeSettings(*store);
    // Closing with the main window, a failed save joins the main window's own question.
    if (!store->save() && main_.window.isClosing())
        main_.saveAgainAtClose(std::move(store));
}

// The end of the desktop session keeps exactly what a close would, and the dialog stays open.
void Form2::Form2_CommitData() {
    SettingsStore store;
    writeSettings(store);
    store.save();
}

void Form2::writeSettings(SettingsStore& store) {
    // The bold flag is only ever read.
    writeColour(store, palette::PreviewColour, stored(Picture1.backColor()));
    writeColour(store, palette::SampleColour, stored(Text1.backColor()));
    writeFontName(store, palette::SampleName, Text1.fontName());
    writeFontSize(store, palette::SampleSize, Text1.fontSize());
}

void Form2::PictureColor_Click(int index) {
    // The frames' colour is not saved: it lasts until the program ends.
    const tk::Colour colour = PictureColor(index).backColor();
    Picture1.setBackColor(colour);
    Text1.setBackColor(colour);
    for (int i = 0; i < MDIForm1::FirstGroupFrames; ++i)
        main_.Shape5(i).setBackColor(colour);
}

void Form2::Text1_Click() {
    // Whatever goes wrong with the picker, the sample takes the picker's colour as it stands.
    try {
        CommonColor.ShowColor();
    } catch (...) {
        reportLine("the colour picker failed (" + reasonOf(std::current_exception()) +
                   "); the sample takes the last colour picked");
    }
    Text1.setBackColor(CommonColor.color());
}

void Form2::Command1_Click() {
    // A cancel applies the unchanged colour; a picker that failed picked nothing, so the preview
    // keeps what it shows.
    try {
        CommonColor.ShowColor();
    } catch (...) {
        reportLine("the colour picker failed (" + reasonOf(std::current_exception()) +
                   "); the preview keeps its colour");
        return;
    }
    Picture1.setBackColor(CommonColor.color());
}

void Form2::Label1_Click() {
    window.setOuterWidth(2270);
    // No handler widens the dialog again, so the arrow can do nothing more.
    Label1.setAvailable(false);
    window.announce("Preview hidden");
}

void Form2::Command2_Click() {
    window.close();
}
