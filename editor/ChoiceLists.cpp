/*
 * Fills and reads the shared choice lists: a combo box of 10 to 100 in steps of ten, and a group
 * of ten rate radio buttons whose indexes match kRates.
 */
#include "editor/ChoiceLists.h"

#include <QGridLayout>

namespace editor {

void fillPercentList(QComboBox& list)
{
    list.clear();
    for (int value = 10; value <= 100; value += 10)
        list.addItem(QString::number(value));
}

void selectNumber(QComboBox& list, int value)
{
    // findText gives -1 when no item matches, and index -1 clears the selection.
    list.setCurrentIndex(list.findText(QString::number(value)));
}

FrequencyGroup::FrequencyGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Frequency (Hz)"), parent)
{
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 10; ++i) {
        auto* button = new QRadioButton(QString::number(kRates[i]), this);
        // Index i goes to row i % 5 and column i / 5, so the first five rates run down the left
        // column; for example, 44100 (index 8) sits in row 3 of the right column.
        grid->addWidget(button, i % 5, i / 5);
        buttons.push_back(button);
    }
    setPosition(8);
}

int FrequencyGroup::frequency() const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return kRates[i];
    // With no button checked, the result falls back to 44100, the constructor's preset.
    return kRates[8];
}

void FrequencyGroup::setPosition(int position) { buttons[size_t(position)]->setChecked(true); }

} // namespace editor
