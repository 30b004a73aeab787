#pragma once

// Numbers at fixed places of a header that was read into a byte array. A field that does not lie
// wholly inside the array reads as 0, so a short read or a lying length never reaches past the
// bytes that were read. Pure functions; any thread.
//
//   const quint32 rate = audioinfo::le32(fmt, 4);
//   const quint32 size = audioinfo::be32(frame, 4);

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace audioinfo {

quint8 u8(const QByteArray& bytes, qint64 at);
quint16 le16(const QByteArray& bytes, qint64 at);
quint32 le32(const QByteArray& bytes, qint64 at);
quint64 le64(const QByteArray& bytes, qint64 at);
quint32 be24(const QByteArray& bytes, qint64 at);
quint32 be32(const QByteArray& bytes, qint64 at);

// The 28-bit size of an ID3v2 header: four bytes of seven bits each.
quint32 synchsafe32(const QByteArray& bytes, qint64 at);

// True when `marker` stands at `at` (false when it would run past the end).
bool hasMarker(const QByteArray& bytes, qint64 at, QByteArrayView marker);

} // namespace audioinfo
