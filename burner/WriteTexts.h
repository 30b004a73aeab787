#pragma once
// The texts the burn and erase windows show, shared with the burner's command line so that a
// script reads exactly what a user reads: recorder entries, the speed list, disc labels, and
// the messages of write, device and file errors. The status line of each write event comes
// from cdwriter::WriteGauges.
//
// Pure functions of their arguments; any thread.
//
//   disctype->setText(burner::discTypeText(32));                // "CD-ROM XA"
//   showError(burner::writeErrorMessage(3, 1008, {}));          // "A buffer under-run has occurred (1008)."
#include <QString>
#include <QStringList>

namespace burner {

// A recorder as the device box lists it: "<device>:   <product> <vendor>".
QString deviceEntry(const QString& device, const QString& product, const QString& vendor);

// The speed box's entries for a recorder whose highest speed is `maxSpeed`: "Default" alone
// below 1; otherwise "24x", "20x", ... stepping down by 4 above 4 and halving from 4 on.
QStringList writeSpeeds(int maxSpeed);
// The speed an entry sends to the recorder; 0 for "Default" (nothing is sent).
int speedOfEntry(const QString& entry);

// The disc labels of the burn window for GetDiscStatus and GetDiscType.
QString discStatusText(int discStatus);
QString discTypeText(int discType);

// The message of OnWriteError; `extended` is the control's GetExtendedError, used with
// device error 1051 only.
QString writeErrorMessage(int writeError, int deviceError, const QString& extended);
// The message a user reads for OnWriteError: writeErrorMessage and, where the run gave a
// reason beyond its code (the folder and the system's words, the drive's sense), that reason
// on a second line.
QString writeErrorReport(int writeError, int deviceError, const QString& extended);
// The text of a device error code alone; empty for a code outside the table.
QString deviceErrorText(int deviceError);
// The status line of OnTrackFileError.
QString fileErrorMessage(int fileError, const QString& fileName);

// The question asked when no recorder is there at all.
QString noRecorderQuestion();

} // namespace burner
