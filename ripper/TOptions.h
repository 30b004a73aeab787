#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TMainForm;

namespace ripper {
struct RipperSettings;
}

// The options window: shows the main window's settings on four pages and stores them.
class TOptions : public QDialog {
    Q_OBJECT
public:
    explicit TOptions(TMainForm& mainForm, QWidget* parent = nullptr);

    void FormShow();            // load the controls from the settings
    void Button1Click();        // OK: store, then close
    void Button2Click();        // Cancel
    // Apply: store and write; false when nothing could be stored. Rows still named by the lookup
    // take the track-number choice at once.
    bool Button3Click();
    void Button4Click();        // Default: the controls to the defaults, nothing stored
    void ripFolderBrowseClick();
    void tempFolderBrowseClick();

    QTabWidget* PageControl1 = nullptr;
    // General
    QCheckBox* cddbCheck = nullptr;
    QLineEdit* cddbServerEdit = nullptr;
    QLineEdit* cddbEmailEdit = nullptr;
    QCheckBox* playlistCheck = nullptr;
    QCheckBox* trackNumberCheck = nullptr;
    // General: rips you can trust
    QSpinBox* readOffsetSpin = nullptr;       // the drive's read offset, samples
    QSpinBox* imageReadOffsetSpin = nullptr;  // the offset images are read with
    QCheckBox* testAndCopyCheck = nullptr;
    QCheckBox* ripLogCheck = nullptr;
    QCheckBox* accurateRipCheck = nullptr;
    QLineEdit* accurateRipServerEdit = nullptr;
    // Output Folder
    QLineEdit* ripFolderEdit = nullptr;
    QPushButton* ripFolderBrowse = nullptr;
    QCheckBox* ripOpenCheck = nullptr;
    QLineEdit* tempFolderEdit = nullptr;
    QPushButton* tempFolderBrowse = nullptr;
    // MP3 Options
    QComboBox* sampleRateCombo = nullptr;
    QComboBox* bitRateCombo = nullptr;
    QComboBox* channelCombo = nullptr;
    QCheckBox* copyrightCheck = nullptr;
    QCheckBox* crcCheck = nullptr;
    QCheckBox* privateCheck = nullptr;
    QCheckBox* originalCheck = nullptr;
    // Ogg Options
    QComboBox* cpuCombo = nullptr;
    QComboBox* comprCombo = nullptr;
    QComboBox* flacLevelCombo = nullptr;

    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // Cancel
    QPushButton* Button3 = nullptr;  // Apply
    QPushButton* Button4 = nullptr;  // Default

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSettings(const ripper::RipperSettings& shown);
    void browseInto(QLineEdit* edit);

    TMainForm& m_main;
};
