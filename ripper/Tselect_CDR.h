#pragma once

// Tselect_CDR: the recorder selection window of a clone, shown modally when the recorder or
// its disc is not ready once the tracks are read. It lists the wizard's recorders like the
// wizard does and acts on the wizard's control. "OK" writes when the chosen recorder holds an
// empty disc (and says so and stays otherwise); "Load Disc" closes the chosen recorder's tray
// (the image recorder then holds a fresh blank disc) and checks again as "OK" does, so a disc
// ejected by an earlier clone can be replaced from here; "Stop" stops the clone and deletes its
// temporary files. It cannot be closed from the title bar. User-interface thread only.
//
//   selectCdr->exec();   // from the wizard, after reading

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class Tclonecd;
class TclonecdRecorderBox;

class Tselect_CDR : public QDialog {
    Q_OBJECT
public:
    explicit Tselect_CDR(Tclonecd& wizard, QWidget* parent = nullptr);
    ~Tselect_CDR() override;

    void FormShow();
    void btnOKClick();
    void btnLoadDiscClick();
    void btnStopClick();

    QComboBox* cboDevices = nullptr;
    QComboBox* cboWriteSpeed = nullptr;
    QCheckBox* chkBurnProof = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnLoadDisc = nullptr;
    QPushButton* btnStop = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override; // only OK and Stop end the window

private:
    Tclonecd& m_wizard;
    std::unique_ptr<TclonecdRecorderBox> m_recorders;
};
