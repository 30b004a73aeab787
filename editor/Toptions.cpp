/*
 * Builds the three-page Options dialog and moves values between its controls, the editor control
 * and EditorSettings. Every showing runs FormShow, which reloads the controls from settings and
 * the control's devices, so edits left behind by Cancel are discarded. Depth controls are
 * addressed by Depth value: Insert Silence has a text box, and each later value has a percent list
 * in cmbDepth at Depth minus 1.
 */
#include "editor/Toptions.h"

#include "desktop/DesktopServices.h"
#include "editor/ChoiceLists.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace editor {

namespace {
// Labels are indexed by Depth value, so their order must follow the Depth enumeration.
constexpr const char* kDepthLabels[kDepthCount] = {
    "Insert Silence", "Amplify +", "Amplify -", "Stretch +", "Stretch -", "Normalize", "Flanger", "Vibrato", "Delay",
    "Reverberate",    "Compressor", "Phaser",   "Chorus",    "Notch",     "Band Pass", "High Pass", "Low Pass",
    "High Shelf",     "Low Shelf"};
// Lists for indices from this one on go to the Filter Depth page; indices 1 up to it go to
// Operation Depth.
constexpr int kFirstFilter = int(Depth::Notch);

// Margin-free row holding a control that takes the spare width, with its unit label on the right.
QWidget* withUnit(QWidget* box, const QString& unit, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(new QLabel(unit, row));
    return row;
}

// Word-wrapped label from Latin-1 text; added to a form with a single argument, it spans both
// columns.
QLabel* note(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

Toptions::Toptions(EditorControl& control, EditorSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_control(control)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Options"));
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    layout->addWidget(pages);

    auto* general = new QWidget(pages);
    auto* generalForm = new QFormLayout(general);
    cmbFileBuffer = new QComboBox(general);
    for (int size : {100, 500, 1000, 2000, 5000, 10000, 20000, 30000, 40000, 50000, 60000})
        cmbFileBuffer->addItem(QString::number(size));
    generalForm->addRow(QStringLiteral("File Buffer Size"), cmbFileBuffer);
    generalForm->addRow(note("The computers of modern release can work with the maximum value of File Buffer, but old "
                             "releases usually require a lesser value.",
                             general));
    cmbOutputDevice = new QComboBox(general);
    cmbInputDevice = new QComboBox(general);
    generalForm->addRow(QStringLiteral("Output Device"), cmbOutputDevice);
    generalForm->addRow(QStringLiteral("Input Device"), cmbInputDevice);
    generalForm->addRow(note("This option set the audio output and input device. We suggest you do not change the "
                             "default setting.",
                             general));
    pages->addTab(general, QStringLiteral("General"));

    auto* operations = new QWidget(pages);
    auto* operationsForm = new QFormLayout(operations);
    auto* filters = new QWidget(pages);
    auto* filtersForm = new QFormLayout(filters);
    edtInsertSilence = new QLineEdit(operations);
    operationsForm->addRow(QString::fromLatin1(kDepthLabels[0]),
                           withUnit(edtInsertSilence, QStringLiteral("milliseconds"), operations));
    // Index 0, Insert Silence, already has its text box, so the loop starts at 1. The list for
    // Depth i is stored at i - 1 and parented to the page it lands on.
    for (int i = 1; i < kDepthCount; ++i) {
        QWidget* page = i < kFirstFilter ? operations : filters;
        auto* list = new QComboBox(page);
        fillPercentList(*list);
        cmbDepth[size_t(i - 1)] = list;
        (i < kFirstFilter ? operationsForm : filtersForm)
            ->addRow(QString::fromLatin1(kDepthLabels[i]), withUnit(list, QStringLiteral("%"), page));
    }
    pages->addTab(operations, QStringLiteral("Operation Depth"));
    pages->addTab(filters, QStringLiteral("Filter Depth"));

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Default"), this);
    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button3 = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Toptions::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Toptions::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Toptions::Button3Click);
}

// Reloads after the base show, so every opening reflects stored settings rather than what the
// controls held last time.
void Toptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Selects each index from 0 through Count() in turn and lists the devices whose mixer count is
// above zero. That loop changes the device's selection, so the final Select sets it again. c
// starts as Current() minus 1 and is capped at the last added entry: Current() 4 with two listed
// devices gives c = 1. With no device listed, c ends at -1.
void Toptions::fillDeviceList(QComboBox& list, EditorControl::DeviceObject& device)
{
    int c = device.Current() - 1;
    list.clear();
    for (int i = 0; i <= device.Count(); ++i) {
        device.Select(i);
        if (device.Mixer.Count() > 0) {
            list.addItem(device.Name());
            list.setCurrentIndex(list.count() - 1);
        }
    }
    if (list.currentIndex() < c)
        c = list.currentIndex();
    device.Select(c);
    list.setCurrentIndex(c);
}

// The input list is filled when at least one input device exists, but the output list only when
// both kinds do. Only in that case do the indices stored in settings replace the ones
// fillDeviceList chose. Insert Silence appears as a number in its box, and each other depth is
// selected in its list.
void Toptions::FormShow()
{
    selectNumber(*cmbFileBuffer, m_settings.fileBuffer());
    if (m_control.InputDevice.Count() >= 1)
        fillDeviceList(*cmbInputDevice, m_control.InputDevice);
    if (m_control.InputDevice.Count() >= 1 && m_control.OutputDevice.Count() >= 1) {
        fillDeviceList(*cmbOutputDevice, m_control.OutputDevice);
        if (m_settings.inputDevice() != cmbInputDevice->currentIndex())
            cmbInputDevice->setCurrentIndex(m_settings.inputDevice());
        if (m_settings.outputDevice() != cmbOutputDevice->currentIndex())
            cmbOutputDevice->setCurrentIndex(m_settings.outputDevice());
    }
    edtInsertSilence->setText(QString::number(m_settings.depth(Depth::InsertSilence)));
    for (int i = 1; i < kDepthCount; ++i)
        selectNumber(*cmbDepth[size_t(i - 1)], m_settings.depth(Depth(i)));
}

// Sets defaults in the controls only; nothing is applied or stored until OK. Each device list goes
// to its first entry, or to no entry (-1) when it is empty.
void Toptions::Button1Click()
{
    selectNumber(*cmbFileBuffer, EditorSettings::kDefaultFileBuffer);
    cmbOutputDevice->setCurrentIndex(cmbOutputDevice->count() > 0 ? 0 : -1);
    cmbInputDevice->setCurrentIndex(cmbInputDevice->count() > 0 ? 0 : -1);
    edtInsertSilence->setText(QString::number(depthKey(Depth::InsertSilence).defaultValue));
    for (int i = 1; i < kDepthCount; ++i)
        selectNumber(*cmbDepth[size_t(i - 1)], depthKey(Depth(i)).defaultValue);
}

void Toptions::Button2Click()
{
    // The one free-text field is checked before anything is applied, so OK stores all or nothing.
    bool ok = false;
    // Surrounding spaces are trimmed, so " 250 " reads as 250, while "250ms" or an empty box
    // leaves ok false.
    const int silence = edtInsertSilence->text().trimmed().toInt(&ok);
    if (!ok) {
        desktop::showMessage(QStringLiteral("'%1' is not a valid integer value.").arg(edtInsertSilence->text()),
                             QStringLiteral("Options"), desktop::MessageIcon::Error);
        edtInsertSilence->setFocus();
        return;
    }
    const int buffer = cmbFileBuffer->currentText().toInt();
    if (buffer > 0) { // no item chosen leaves the buffer as it is
        m_control.setFileBufferSize(buffer);
        m_settings.storeGeneral("filebuffer", buffer);
    }
    // Each device is selected by its list index, and the same index is stored in settings, -1 when
    // the list is empty.
    m_control.OutputDevice.Select(cmbOutputDevice->currentIndex());
    m_settings.storeGeneral("outputdevice", cmbOutputDevice->currentIndex());
    m_control.InputDevice.Select(cmbInputDevice->currentIndex());
    m_settings.storeGeneral("inputdevice", cmbInputDevice->currentIndex());
    m_settings.storeDepth(Depth::InsertSilence, silence);
    for (int i = 1; i < kDepthCount; ++i) {
        const QComboBox* list = cmbDepth[size_t(i - 1)];
        // A list with no item chosen (a value set by hand outside 10 … 100) keeps its value.
        if (list->currentIndex() >= 0)
            m_settings.storeDepth(Depth(i), list->currentText().toInt());
    }
    accept();
}

void Toptions::Button3Click() { reject(); }

} // namespace editor
