#pragma once

// ID3v2.2 frame ids (three letters) and the ID3v2.3 frames they stand for: TT2 is TIT2, PIC is
// APIC, and so on for every frame the version 2.2 format defines. A three-letter id the format
// does not define (an experimental frame, or CRM, encrypted meta frames, which have no version
// 2.3 counterpart) becomes the experimental version 2.3 id "X" + the three letters, so a frame
// is never lost for want of a name. Pure functions; any thread.
//
//   QByteArray id = tags::id3v2::idFromVersion22("TT2");   // "TIT2"

#include <QByteArray>

namespace tags::id3v2 {

QByteArray idFromVersion22(const QByteArray& threeLetters);

// An ID3v2.2 PIC body (encoding, three-letter image format, picture type, description, data)
// as an APIC body: the format becomes a MIME type ("JPG" image/jpeg, "PNG" image/png, any other
// "image/" + the format in lower case) and every other byte stays as it was.
QByteArray apicBodyFromPic(const QByteArray& picBody);

} // namespace tags::id3v2
