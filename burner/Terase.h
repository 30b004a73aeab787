#pragma once
// The erase window: blanks the rewritable disc in the recorder that is active in the
// program's recording control (the burn window's `CDWriterXP1`), quickly (the table of
// contents only) or fully.
//
// Created at start-up right after the burn window and bound to its control then; shown modal
// by the main window. While an erase runs, the control's write errors come to this window
// (the burn window leaves them alone: it asks isErasing()), both buttons are disabled and the
// window refuses to close; an erase cannot be stopped. It ends with "Erase Completed!" and the
// window closes, or with the error's message and the window ready again.
//
//   Terase erase(write);   // binds itself to write.CDWriterXP1
//   erase.exec();
//
// User-interface thread only.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class Twrite;

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {

class Terase : public QDialog {
    Q_OBJECT
public:
    explicit Terase(Twrite& write, QWidget* parent = nullptr);
    ~Terase() override;

    cdwriter::TCDWriterXP& mobjCDR;

    // From a successful EraseDisc until the erase ends.
    bool isErasing() const { return m_erasing; }

    // Handlers.
    void FormCreate();
    void cmdEraseClick();
    void cmdCancelClick();
    void mobjCDRErasingDisc();
    void mobjCDREraseComplete();
    void mobjCDRWriteError(int writeError, int deviceError);

    // Controls.
    QLabel* heading = nullptr;
    QLabel* note = nullptr;
    QCheckBox* chkQuikErase = nullptr;
    QPushButton* cmdErase = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* status = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setButtonsEnabled(bool enabled);
    void closeWindow();

    bool m_erasing = false;
};

} // namespace burner
