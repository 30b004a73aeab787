#pragma once
// The editor's main window, built around the editing control AudioEditor1: it turns menu
// commands, toolbar buttons, keys and dropped files into control calls, keeps the current file
// name and the document flag, shows length, selection and play position as time texts, and
// restores and stores its look and settings in settings.ini.
//
// Every handler is a public method named after its control and event so a test can drive the
// window headless; dialogs and boxes go through desktop:: services and the dialogs set with
// setDialogs(). A failing control call ends in the one error box (showControlError).
//
// Unsaved work is never dropped silently: New, Open, a drop, Exit and closing ask "Save
// changes to NAME?" when the document changed since it was opened or saved; the caption shows
// the name and "*". Long operations run on the control's worker: the gauge follows them, and
// Esc or closing asks whether to stop one.
//
// User-interface thread only.
#include "editor/EditorControl.h"
#include "editor/EditorSettings.h"

#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <map>

namespace editor {

class TfrmInfo;
class Tchange_style;
class TfrmRaw;
class TfrmVox;
class Toptions;
class Tsetformat_mp3;
class Tsetformat_wma;
class Tsetformat_ogg;
class Tmixchannel;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    struct Dialogs {
        TfrmInfo* info = nullptr;
        Tchange_style* changeStyle = nullptr;
        TfrmRaw* raw = nullptr;
        TfrmVox* vox = nullptr;
        Toptions* options = nullptr;
        Tsetformat_mp3* mp3 = nullptr;
        Tsetformat_wma* wma = nullptr;
        Tsetformat_ogg* ogg = nullptr;
        Tmixchannel* mixChannel = nullptr;
    };

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;
    void setDialogs(const Dialogs& dialogs);

    EditorControl AudioEditor1;
    EditorSettings& settings() { return m_settings; }
    const QString& currentFileName() const { return m_fileName; }
    bool documentFlag() const { return m_documentFlag; }
    // Shows a dialog modally (tests replace this to script the dialog instead).
    std::function<int(QDialog&)> showModal;

    // Controls, by role.
    QLabel* imgBanner;
    QToolBar* ToolBar1;
    QToolBar* ToolBar2;
    QToolButton *btnNew, *btnOpen, *btnSave, *btndelete, *btnCopy, *btnCut, *btnPaste, *btnPasteMix, *btnUndo,
        *btnRedo, *btnZoomIn, *btnZoomOut, *btnZoomFull, *btnConvertSampleType, *btnLChannel, *btnRChannel;
    QCheckBox* chb_markerpanel;
    QSplitter* Splitter1;
    QWidget* AudioEditor1Pane; // the wave pane: where the control draws and files are dropped
    QProgressBar* Gauge1;
    QWidget* pnlMarker;
    QListWidget* ListBox_marker;
    QPlainTextEdit* memo_marker;
    QPushButton *btn_marker_add, *btn_marker_delete, *btn_marker_clear;
    QLineEdit *edtTotal, *edtSelStart, *edtSelEnd;
    QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3;
    QLabel* lblTime;
    QToolButton *btnPlay, *btnPause, *btnContinue, *btnStop, *btnPlayLoop, *btnRecordClear, *btnRecordMix;
    QSlider *TrackBar1, *TrackBar2, *TrackBar3;
    QComboBox* cmb_recordsource;
    QLabel *lblStatusFile, *lblStatusFormat;
    // Menu items the handlers tick or enable.
    QAction *mnuWaveFormView, *mnuSpectralView, *mnuMarkerList, *mnuRecordClear, *mnuRecordMix;
    QMenu* mnuRecent;
    // Every menu, by title, for tests and screenshots.
    std::map<QString, QMenu*> menus;

    // Start-up and lifecycle.
    void FormCreate();
    void FormShow();
    // Asks about documents a previous run left unsaved; Recover opens one.
    void offerRecovery();
    // Whether the window may close now; stores the look when it does.
    bool FormCloseQuery();

    // File.
    void btnNewClick();
    void btnOpenClick();
    void btnSaveClick();
    void SaveAs1Click();
    void mnuSaveSelectAsClick();
    void SaveWaveImage1Click();
    void ChangeStyle1Click();
    void mnuwaveformsettingsClick();
    void mnuExitClick();
    void openRecent(const QString& path);
    // Edit.
    void btnUndoClick();
    void btnRedoClick();
    void btndeleteClick();
    void btnCopyClick();
    void btnCutClick();
    void btnPasteClick();
    void btnPasteMixClick();
    void nmuPasteFromFileClick();
    void mnuMixFromFileClick();
    void mnuCopytoWindowsClipboardClick();
    void mnuPastefromWindowsClipboardClick();
    // View and transport.
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnZoomFullClick();
    void btnPlayClick();
    void btnPauseClick();
    void btnContinueClick();
    void btnStopClick();
    void btnPlayLoopClick();
    void mnuWaveFormViewClick();
    void mnuSpectralViewClick();
    void btnLChannelClick();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void SpinEdit3Change();
    // Operations and filters.
    void btnInserSilenceClick();
    void btnDeleteSilenceClick();
    void btnAmplifyPlusClick();
    void btnAmplifyMinusClick();
    void btnFadeInClick();
    void btnFadeOutClick();
    void mnuStretchPlusClick();
    void mnuStretchMinusClick();
    void btnNormalizeClick();
    void btnInvertClick();
    void btnFlangerClick();
    void btnDelayClick();
    void btnVibratoClick();
    void btnReverbClick();
    void btnReverseClick();
    void btnCompressorClick();
    void btnPhaserClick();
    void btnChorusClick();
    void MixStereoChannels1Click();
    void btnNFClick();
    void btnBPFClick();
    void btnHPFClick();
    void btnLPFClick();
    void btnHSFClick();
    void btnLSFClick();
    void btnFFTClick();
    // Markers.
    void btn_marker_addClick();
    void btn_marker_deleteClick();
    void btn_marker_clearClick();
    void ListBox_markerClick();
    void chb_markerpanelClick();
    void mnuMarkerListClick();
    // Tools.
    void mnuInfoListClick();
    void mnuConvertSampleTypeClick();
    // Recording and levels.
    void RecordClear1Click();
    void RecordMix1Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void cmb_recordsourceChange();
    // Control events.
    void AudioEditor1ChangePosition();
    void AudioEditor1ChangePlayPosition();
    void AudioEditor1Meter(int levelLeft, int levelRight);
    void AudioEditor1BlockOperation(qint16 percent);
    void AudioEditor1EndOperation();
    void AudioEditor1EndPlay();
    void AudioEditor1ScaleXClick();
    void AudioEditor1ScaleYClick();
    // Files dropped on the wave pane: the first is opened.
    void AudioEditor1DropFiles(const QStringList& paths);
    // Esc: offers to stop a running operation.
    void escapePressed();

    // Window work.
    void openfile(const QString& path);
    bool savefile(const QString& path);
    void SetParam();
    void SetPosition();
    // The steps of a sample-type conversion after `formatStep`; the failure text or nothing.
    std::optional<QString> reencode(const std::function<bool()>& formatStep);
    // The window's caption for the current document.
    QString captionText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBars();
    QWidget* buildWavePane();
    QWidget* buildBottomBar();
    void connectControl();
    void fillLevels();
    // Asks about unsaved changes; false when the user cancelled (or the save failed).
    bool confirmDiscard();
    bool stopRunningOperation();
    void setMarkerPanel(bool shown);
    void setRecordButtons(bool enabled);
    void setTransportButtons(bool enabled);
    void record(int mode);
    void newDocument();
    void moveCursor(std::int64_t frames, bool extend);
    void refreshRecent();
    void updateCaption();
    bool call(bool ok);
    float rate() const;
    int runModal(QDialog& dialog);

    EditorSettings m_settings;
    Dialogs m_dialogs;
    QString m_fileName;
    bool m_documentFlag = false;
    bool m_shownOnce = false;
    std::int64_t m_anchor = 0; // the selection's ends as the keys left them
    std::int64_t m_focus = 0;
};

} // namespace editor
