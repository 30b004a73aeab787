/*
 * Maps ID3v2.2 three-letter frame ids to their version 2.3 ids with a binary search over a table
 * sorted on the 2.2 id. It also rewrites a PIC body as an APIC body by replacing the three-byte
 * image format with a zero-terminated MIME type.
 */
#include "tags/ID3v2FrameIds.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tags::id3v2 {

namespace {

struct IdPair {
    const char* v22;
    const char* v23;
};

// Sorted by the version 2.2 id.
constexpr std::array<IdPair, 62> kIds = {{
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"EQU", "EQUA"},
    {"ETC", "ETCO"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"LNK", "LINK"}, {"MCI", "MCDI"},
    {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"},
    {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"},
    {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
    {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"},
    {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"},
    {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"},
    {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"},
    {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"},
    {"WPB", "WPUB"}, {"WXX", "WXXX"},
}};

} // namespace

QByteArray idFromVersion22(const QByteArray& threeLetters)
{
    // lower_bound needs kIds in ascending v22 order, and the lambda means "pair.v22 < id". It
    // lands on the first row not before the id, so the equality test below rejects a near miss:
    // "TT4" lands on "TXT".
    const auto it = std::lower_bound(kIds.begin(), kIds.end(), threeLetters,
                                     [](const IdPair& pair, const QByteArray& id) { return id > pair.v22; });
    if (it != kIds.end() && threeLetters == it->v22)
        return QByteArray(it->v23);
    // An unknown id becomes experimental, so "CRM" gives "XCRM". left(3) keeps the result at four
    // bytes even for a longer input.
    return 'X' + threeLetters.left(3);
}

QByteArray apicBodyFromPic(const QByteArray& picBody)
{
    // Too short to hold the encoding byte and a whole format, so the body is returned unchanged.
    if (picBody.size() < 4)
        return picBody;
    const QByteArray format = picBody.mid(1, 3);
    QByteArray mime;
    if (format.toUpper() == "JPG")
        mime = "image/jpeg";
    else if (format.toUpper() == "PNG")
        mime = "image/png";
    else
        mime = "image/" + format.toLower();
    // The encoding byte, the MIME type and its terminator come first, then everything after the
    // format unchanged. For example, 0x00 "JPG" 0x03 ... becomes 0x00 "image/jpeg" 0x00 0x03 ...,
    // and a format "Gif" gives "image/gif".
    return picBody.left(1) + mime + '\0' + picBody.mid(4);
}

} // namespace tags::id3v2
