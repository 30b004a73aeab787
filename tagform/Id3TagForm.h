#pragma once
// Id3TagForm: the fields of an MP3 file's ID3 tag as the tag editors show them, in a frame a
// window embeds: the version label ("V1", "V2" or empty), title, artist, album, year, track,
// genre, comment, and the two "Save As" choices that say which version Save and Remove work on.
// The genre is a list of the ID3v1 genre table (an empty first item, then genre i at item i + 1)
// while a v1 tag is chosen, and free text while a v2 tag is chosen; one of the two is visible.
//
// The form reads the tag a file shows (its v1 tag when it has one, else its v2 tag), writes the
// edits back as the chosen version and removes the chosen version. A load, save or removal that
// fails returns false and leaves the file as it was (the tag classes' guarantee); the window
// tells the user in its own words.
//
//   tags::Id3TagForm::Look look;
//   look.genreCaption = u"Genre:"_s;
//   auto* form = new tags::Id3TagForm(look, this);
//   form->showTagOf(path);
//   if (auto track = tags::Id3TagForm::trackNumber(form->trackEdit->text()))
//       saved = form->saveTo(path, *track);
//
// A widget: user-interface thread only.
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include <QGroupBox>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tags {

class Id3TagForm : public QGroupBox {
    Q_OBJECT
public:
    // What differs between the windows that embed the form.
    struct Look {
        QString genreCaption = QStringLiteral("Genre:");
        QString saveAsV1 = QStringLiteral("Save As V1");
        QString saveAsV2 = QStringLiteral("Save As V2");
        // The length every text edit takes. 0: what a v1 tag holds while "Save As V1" is
        // chosen, and no limit while "Save As V2" is, so a long v2 value is shown and saved whole.
        int textLength = 0;
        // A track of 0 shown as "0" (else the track edit stays empty).
        bool zeroTrackShown = false;
        // The least width of the title, artist, album and comment edits; 0 for the layout's choice.
        int textMinimumWidth = 0;
    };

    // What showTagOf found.
    enum class Shown {
        Unreadable,  // no file, or a file the tag classes cannot read: the fields stay empty
        NoTag,       // a readable file without a tag: the fields stay empty
        V1,          // its v1 tag, "Save As V1" chosen and the only choice
        V2,          // its v2 tag (it has no v1 tag), "Save As V2" chosen and the only choice
    };

    explicit Id3TagForm(const Look& look, QWidget* parent = nullptr);

    // Clears the fields and shows the tag of `path`; a file with both tags shows its v1 tag. The
    // choices are left alone unless a tag is shown.
    Shown showTagOf(const QString& path);
    // Sets the chosen version's tag from the edits (the genre from the list or the free text)
    // with `track`, and saves it into `path`. False when `path` is no file or the save fails.
    bool saveTo(const QString& path, quint8 track);
    // Removes the chosen version's tag from `path`. On success the fields are cleared and both
    // versions offered; false when `path` is no file or the removal fails.
    bool removeFrom(const QString& path);

    // Version label, edits and genre text empty, the genre list on its empty item.
    void clearFields();
    void enableVersions(bool v1, bool v2);
    // Both versions enabled, "Save As V1" chosen: the state for a file without a tag.
    void offerBothVersions();
    // What choosing a version changes: the genre list or the free text, and the edits' lengths.
    void showVersion(bool v1);

    // A track edit's text as a tag's track: nothing when it is no integer (digits with an optional
    // sign; an empty text is none), else the number when it lies in 1..255, else 0.
    static std::optional<quint8> trackNumber(const QString& text);

    TID3v1 id3v1;
    TID3v2 id3v2;

    QLabel* versionLabel = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* artistEdit = nullptr;
    QLineEdit* albumEdit = nullptr;
    QLineEdit* yearEdit = nullptr;
    QLineEdit* trackEdit = nullptr;
    QLineEdit* commentEdit = nullptr;
    QComboBox* genreCombo = nullptr;  // item i + 1 is genre i; item 0 is no genre
    QLineEdit* genreEdit = nullptr;   // the free-text genre of a v2 tag, in the list's place
    QRadioButton* v1Radio = nullptr;
    QRadioButton* v2Radio = nullptr;

private:
    void buildControls();
    void chooseVersion(bool v1);
    QString trackText(quint8 track) const;

    Look m_look;
};

} // namespace tags
