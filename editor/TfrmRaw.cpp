/*
 * Builds the RAW format question from a frequency group placed beside two radio groups,
 * compression and channels. On the dialog's format step it passes their choices to
 * FileFormat.SetRawFormat, each radio choice sent as its 1-based position.
 */
#include "editor/TfrmRaw.h"

#include "editor/EditorControl.h"

#include <QHBoxLayout>

namespace editor {

namespace {
// Appends one button per text to the caller's vector in text order, so each button's index matches
// its text's index. preset must be a valid index into texts; that button starts checked.
QGroupBox* radioGroup(const QString& title, const QStringList& texts, int preset, std::vector<QRadioButton*>& buttons,
                      QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (const QString& text : texts) {
        auto* button = new QRadioButton(text, group);
        layout->addWidget(button);
        buttons.push_back(button);
    }
    buttons[size_t(preset)]->setChecked(true);
    return group;
}

// Returns the 1-based position of the checked button, so 8-bit A-Law gives 2 and Stereo gives 2.
// With no button checked it falls back to 1.
int checkedNumber(const std::vector<QRadioButton*>& buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return int(i) + 1;
    return 1;
}
} // namespace

TfrmRaw::TfrmRaw(EditorControl& control, QWidget* parent)
    : FormatQuestionDialog(control, QStringLiteral("Set RAW Format"), parent)
{
    auto* row = new QHBoxLayout;
    rgFrequency = new FrequencyGroup(this);
    row->addWidget(rgFrequency);
    auto* column = new QVBoxLayout;
    column->addWidget(radioGroup(QStringLiteral("Compression"),
                                 {QStringLiteral("16-bit PCM"), QStringLiteral("8-bit A-Law"),
                                  QStringLiteral("8-bit mu-Law")},
                                 0, rbCompression, this));
    column->addWidget(radioGroup(QStringLiteral("Channels"), {QStringLiteral("Mono"), QStringLiteral("Stereo")}, 1,
                                 rbChannels, this));
    row->addLayout(column);
    body()->addLayout(row);
}

bool TfrmRaw::giveFormat()
{
    return m_control.FileFormat.SetRawFormat(checkedNumber(rbCompression), rgFrequency->frequency(),
                                             checkedNumber(rbChannels), 16);
}

} // namespace editor
