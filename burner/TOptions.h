#pragma once
// The burner's options window: the save questions, the latest playlist at start, and the burn
// window's starting choices. Shows the main window's settings when shown; OK stores them in
// memory and in settings.ini at once, Cancel changes nothing. A settings file that cannot be
// written is reported (the file stays as it was); the choices then hold for this run only.
//
//   burner::TOptions options(mainWindow.settings, &mainWindow);
//   options.exec();
//
// User-interface thread only. In namespace burner: the ripper has a window of the same name.
#include "burner/BurnerSettings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace burner {

class TOptions : public QDialog {
    Q_OBJECT
public:
    // `settings` is the program's copy in memory (the main window's); it outlives the window.
    explicit TOptions(BurnerSettings& settings, QWidget* parent = nullptr);

    void FormShow();
    void Button1Click();  // OK
    void Button2Click();  // Cancel

    QGroupBox* GroupFile = nullptr;
    QCheckBox* cb_open_playlist_start = nullptr;
    QCheckBox* cb_prompt_save_opennew = nullptr;
    QCheckBox* cb_prompt_save_exit = nullptr;
    QGroupBox* GroupBurn = nullptr;
    QCheckBox* cb_cache_locally = nullptr;
    QCheckBox* cb_burn_proof = nullptr;
    QCheckBox* cb_testwriting_prompt = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BurnerSettings& m_settings;
};

} // namespace burner
