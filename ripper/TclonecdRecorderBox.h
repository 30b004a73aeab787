#pragma once

// TclonecdRecorderBox: the recorder, speed and "Burn Proof" controls both clone windows show
// over the wizard's recording control. Filling the recorder box lists every recorder the
// control knows (real recorders and the image recorder) as "vendor product" and applies item
// 0; choosing an item activates that recorder, refills the speed box and enables "Burn Proof"
// when the recorder can do it (always unchecked). Only a speed the user picks is sent to the
// recorder; "Default" and the first fill leave the recorder's own speed.
//
// Nothing here fails loudly: a recorder that cannot be activated leaves selected() at -1,
// which the windows test before writing. User-interface thread only.
//
//   TclonecdRecorderBox box(writer, cboDevices, cboWriteSpeed, chkBurnProof);
//   box.fill();
//   if (box.selected() != -1) { ... }

#include <QObject>
#include <QStringList>

class QCheckBox;
class QComboBox;

namespace cdwriter {
class TCDWriterXP;
}

// The speed box's items for a recorder whose highest speed is `maxSpeed`: "Default" below 1;
// otherwise n, then steps of 4 down while above 4, then halving to 1 (48x ... 8x, 4x, 2x, 1x).
QStringList writeSpeedItems(int maxSpeed);

class TclonecdRecorderBox : public QObject {
    Q_OBJECT
public:
    TclonecdRecorderBox(cdwriter::TCDWriterXP& writer, QComboBox* devices, QComboBox* speeds, QCheckBox* burnProof,
                        QObject* parent = nullptr);

    // Lists the recorders, selects item 0 and applies it.
    void fill();
    // The recorder index the last choice activated, -1 when none could be.
    int selected() const { return m_selected; }

    // Handlers of the two boxes.
    void devicesChange();
    void speedChange();

private:
    void fillSpeeds();

    cdwriter::TCDWriterXP& m_writer;
    QComboBox* m_devices;
    QComboBox* m_speeds;
    QCheckBox* m_burnProof;
    int m_selected = -1;
    bool m_filling = false; // programmatic changes of the speed box are not the user's
};
