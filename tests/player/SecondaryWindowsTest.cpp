// The skin belongs to the main window: every other window of the player (the playlist's
// pop-up menu, message boxes, the open and folder dialogs, the Plug-in Configuration window)
// keeps the desktop's palette, with text readable against its background (WCAG 4.5:1); the
// main window's button hints wear the skin, readably too. With
// ORVANE_SCREENSHOT_DIR set, each window is also grabbed into a PNG there, to be looked at.

#include "PlayerTestKit.h"

#include "player/TBASSPlayer.h"
#include "player/TForm1.h"
#include "player/TPluginConfigForm.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>

namespace {

double luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast of text against its background among a window and its text-bearing
// children, as their (style-sheet polished) palettes say, with the widget it was found on.
std::pair<double, QString> lowestContrast(QWidget* window)
{
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    std::pair<double, QString> lowest{100.0, {}};
    for (QWidget* widget : widgets) {
        widget->ensurePolished();
        // Greyed-out controls are meant to recede (and WCAG exempts them).
        if (!widget->isEnabled())
            continue;
        const QPalette& p = widget->palette();
        double ratio = 100.0;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QMenu*>(widget) || widget == window)
            ratio = contrast(p.color(QPalette::WindowText), p.color(QPalette::Window));
        else if (qobject_cast<QAbstractButton*>(widget))
            ratio = contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button));
        else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget))
            ratio = contrast(p.color(QPalette::Text), p.color(QPalette::Base));
        if (ratio < lowest.first)
            lowest = {ratio, QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                                 widget->objectName()};
    }
    return lowest;
}

void screenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    widget->adjustSize();
    widget->show();
    QCoreApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST(SecondaryWindows, KeepTheDesktopsReadablePaletteWhileTheMainWindowKeepsItsSkin)
{
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
    QTemporaryDir files;
    const QString tone = makeTone(files.path(), QStringLiteral("tone.ogg"), 440, 1);
    TForm1 window({}, programFolder());
    window.show();
    ASSERT_NE(window.Player(), nullptr);
    window.AddPaths({tone});
    screenshot(&window, QStringLiteral("player-main-window"));

    // The skin still dresses the main window's own controls.
    window.infomemo->ensurePolished();
    EXPECT_EQ(window.infomemo->palette().color(QPalette::Text), QColor(0x00, 0xff, 0x00));

    // Each as the player opens it: owned by the main window.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Confirm"),
                    QStringLiteral("Cannot open file (BassPlayer is not ready)"), QMessageBox::Ok, &window);
    QFileDialog open(&window, QStringLiteral("Open"), files.path(), QStringLiteral("Ogg files (*.ogg)"));
    open.setOption(QFileDialog::DontUseNativeDialog);
    QFileDialog folder(&window, QStringLiteral("Select a directory"), files.path());
    folder.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    folder.setFileMode(QFileDialog::Directory);
    ASSERT_NE(window.Player()->PluginConfigForm(), nullptr);

    const std::vector<std::pair<QWidget*, QString>> secondary{
        {window.PopupMenu1, QStringLiteral("player-playlist-menu")},
        {&box, QStringLiteral("player-message-box")},
        {&open, QStringLiteral("player-open-dialog")},
        {&folder, QStringLiteral("player-folder-dialog")},
        {window.Player()->PluginConfigForm(), QStringLiteral("player-plugin-configuration")}};
    for (const auto& [widget, name] : secondary) {
        screenshot(widget, name);
        const auto [ratio, where] = lowestContrast(widget);
        EXPECT_GE(ratio, 4.5) << name.toStdString() << ": " << where.toStdString();
        widget->hide();
    }

    // A hint of the skinned buttons wears the skin, readably.
    QToolTip::showText(window.spSkinButton2->mapToGlobal(QPoint(4, 4)), window.spSkinButton2->toolTip(),
                       window.spSkinButton2);
    QWidget* hint = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            hint = top;
    ASSERT_NE(hint, nullptr);
    screenshot(hint, QStringLiteral("player-button-hint"));
    EXPECT_GE(lowestContrast(hint).first, 4.5);
    QToolTip::hideText();
    window.FormClose();
}

} // namespace
