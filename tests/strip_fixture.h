// SPDX-License-Identifier: MIT
#pragma once

// A shown main window with a scripted modal host, and the strip's pixel positions by name.

#include "main/mdi_form1.h"
#include "test_support.h"
#include "toolkit/platform/qt_bridge.h"

#include <QMap>

#include <memory>

struct ShownForm {
    IsolatedConfig config;
    ScriptedModal modal;
    std::unique_ptr<MDIForm1> form = std::make_unique<MDIForm1>();

    ShownForm() {
        tk::Application::instance().setModalHost(&modal);
        form->show();
        if (!QTest::qWaitForWindowExposed(tk::widgetOf(form->window)))
            qWarning("main window not exposed");
        settle();
    }
    ~ShownForm() {
        form.reset();
        tk::Application::instance().setModalHost(nullptr);
    }
    QWidget* pane() const { return tk::widgetOf(form->Picture1); }
    QWidget* documents() const { return tk::documentAreaOf(form->window); }

    // Where a user would point at each thing on the strip at its design positions.
    static QPoint spot(const QString& name) {
        static const QMap<QString, QPoint> spots = {
            {"Image4", {17, 16}},  {"Image8", {36, 16}},   {"Image7", {55, 16}},
            {"Image6", {75, 16}},  {"Image5", {104, 16}},  {"Image1", {128, 16}},
            {"Image2", {152, 16}}, {"Image3", {176, 16}},  {"bare", {210, 20}},
            {"label", {230, 12}},  {"separator", {88, 15}}};
        return spots.value(name);
    }

    // The index of the one visible frame, -1 for none, -2 when more than one shows.
    int visibleFrame() const {
        int found = -1;
        for (int i = 0; i < 8; ++i)
            if (form->Shape5(i).visible())
                found = found == -1 ? i : -2;
        return found;
    }
};
