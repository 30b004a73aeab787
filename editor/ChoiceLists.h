#pragma once
// The choice lists several editor dialogs share: percentages 10, 20 … 100, and the frequency
// group of the raw and VOX dialogs.
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <vector>

namespace editor {

// Fills `list` with 10, 20 … 100.
void fillPercentList(QComboBox& list);
// Selects the item whose text is `value` (no selection when there is none).
void selectNumber(QComboBox& list, int value);

// "Frequency (Hz)": ten radio buttons in two columns, 6000 … 48000, preset 44100.
class FrequencyGroup : public QGroupBox {
public:
    static constexpr int kRates[10] = {6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    explicit FrequencyGroup(QWidget* parent = nullptr);
    int frequency() const;
    void setPosition(int position);
    std::vector<QRadioButton*> buttons;
};

} // namespace editor
