/*
 * Works out which frames of a walked tag carry each of the seven editable fields, and what value
 * each field shows. shownFields first sorts frame indices by id in one pass, then reads the text
 * values. It uses TDRC for the year when no TYER exists, and ranks the COMM frames to pick one.
 * The returned indices tell a saver which frames to copy unchanged and which to replace.
 */
#include "tags/ID3v2Fields.h"

#include "tags/ID3v2FrameLayout.h"
#include "tags/ID3v2Frames.h"
#include "tags/TagText.h"

namespace tags::id3v2 {

namespace {

// fieldFrameId indexes this array by Field, so its order must follow the enum.
constexpr const char* kFieldIds[FieldCount] = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM"};
constexpr char kRecordingTime[] = "TDRC";
constexpr qsizetype kYearLength = 4;

QByteArray limitedData(const StoredFrame& frame, const Header& header, qsizetype limit)
{
    const std::optional<QByteArray> data = frameData(frame, header);
    return data ? data->left(limit) : QByteArray();
}

} // namespace

const char* fieldFrameId(Field field)
{
    return kFieldIds[field];
}

bool holdsAField(const QByteArray& id23)
{
    for (const char* id : kFieldIds)
        if (id23 == id)
            return true;
    // TDRC counts as well because it can supply the year.
    return id23 == kRecordingTime;
}

ShownFields shownFields(const FrameWalk& walk, const Header& header, qsizetype valueLimit)
{
    ShownFields shown;
    std::vector<size_t> recordingTimes;
    std::vector<size_t> comments;
    for (size_t i = 0; i < walk.frames.size(); ++i) {
        const QByteArray& id = walk.frames[i].id23;
        if (id == kRecordingTime)
            recordingTimes.push_back(i);
        else if (id == kFieldIds[FieldComment])
            comments.push_back(i);
        else
            for (int field = 0; field < FieldComment; ++field)
                if (id == kFieldIds[field])
                    shown.frames[field].push_back(i);
    }
    const auto text = [&](size_t i) {
        return readTextValue(limitedData(walk.frames[i], header, valueLimit), header.version);
    };
    // Every frame of the id holds the field, but the last one gives the value.
    for (int field = 0; field < FieldComment; ++field)
        if (!shown.frames[field].empty())
            shown.values[field] = text(shown.frames[field].back());
    // All TDRC frames become holders only when no TYER frame exists; "2004-05-01" shows as "2004",
    // and a changed year then replaces them.
    if (shown.frames[FieldYear].empty() && !recordingTimes.empty()) {
        shown.frames[FieldYear] = recordingTimes;
        shown.values[FieldYear] = text(recordingTimes.back()).left(kYearLength);
    }

    // The comment: an empty description in English first, then any empty description, then any.
    int best = -1;
    size_t chosen = 0;
    for (size_t i : comments) {
        const std::optional<QByteArray> data = frameData(walk.frames[i], header);
        const Comment comment = data ? readComment(*data) : Comment{};
        // An empty description in English ranks 2 and an empty description in any other language
        // 1. A frame with a description ranks 0, so it is chosen only when no other frame exists,
        // and the strict comparison keeps the first frame of the highest rank.
        const int rank = !comment.description.isEmpty() ? 0 : comment.language == "eng" ? 2 : 1;
        if (rank > best) {
            best = rank;
            chosen = i;
        }
    }
    if (best >= 0) {
        // Only the chosen frame holds the comment; every other COMM frame stays unclaimed.
        shown.frames[FieldComment] = {chosen};
        const QByteArray data = limitedData(walk.frames[chosen], header, valueLimit);
        // Only a comment with a description needs it taken apart; the usual one reads as it always has.
        shown.values[FieldComment] = best > 0 ? readCommentValue(data) : trimmedBoth(readComment(data).text);
    }
    return shown;
}

} // namespace tags::id3v2
