/*
 * Connects the writer's recorder list to three controls. fill() lists every recorder with the
 * device box's signals blocked, then applies item 0 through devicesChange(), which activates the
 * recorder, rebuilds the speed list and resets Burn Proof. m_filling keeps a rebuild of the speed
 * box from reaching speedChange(), so SetWriteSpeed is only called for a speed the user picks.
 */
#include "ripper/TclonecdRecorderBox.h"

#include "cdwriter/TCDWriterXP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

QStringList writeSpeedItems(int maxSpeed)
{
    if (maxSpeed < 1)
        return {QStringLiteral("Default")};
    QStringList items{QString::number(maxSpeed) + QLatin1Char('x')};
    int speed = maxSpeed - 4;
    // With 48 this adds 44x down to 8x and leaves speed at 4; with 6 nothing is added here and
    // speed is 2.
    while (speed > 4) {
        items << QString::number(speed) + QLatin1Char('x');
        speed -= 4;
    }
    // The steps of 4 end at or below 4 (48 gives 4, 6 gives 2); a top speed of 4 or less
    // halves from itself.
    if (speed < 1)
        speed = maxSpeed / 2;
    // With 4 the steps give 0, so halving starts at 2: 4x, 2x, 1x. With 1 it starts at 0 and only
    // 1x is listed.
    for (; speed >= 1; speed /= 2)
        items << QString::number(speed) + QLatin1Char('x');
    return items;
}

TclonecdRecorderBox::TclonecdRecorderBox(cdwriter::TCDWriterXP& writer, QComboBox* devices, QComboBox* speeds,
                                         QCheckBox* burnProof, QObject* parent)
    : QObject(parent)
    , m_writer(writer)
    , m_devices(devices)
    , m_speeds(speeds)
    , m_burnProof(burnProof)
{
    connect(m_devices, &QComboBox::currentIndexChanged, this, [this] { devicesChange(); });
    connect(m_speeds, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            speedChange();
    });
}

void TclonecdRecorderBox::fill()
{
    {
        const QSignalBlocker quiet(m_devices);
        m_devices->clear();
        const int count = m_writer.GetDeviceCount();
        for (int i = 0; i < count; ++i)
            m_devices->addItem(m_writer.GetDeviceVendor(i) + QLatin1Char(' ') + m_writer.GetDeviceProduct(i));
        m_devices->setCurrentIndex(count > 0 ? 0 : -1);
    }
    devicesChange();
}

void TclonecdRecorderBox::devicesChange()
{
    const int index = m_devices->currentIndex();
    // A failed activation leaves -1, so the speed box falls back to Default and Burn Proof stays
    // disabled.
    m_selected = index >= 0 && m_writer.SetActiveDevice(index) ? index : -1;
    fillSpeeds();
    m_burnProof->setEnabled(m_selected != -1 && m_writer.IsBurnProofSupported());
    m_burnProof->setChecked(false);
}

void TclonecdRecorderBox::fillSpeeds()
{
    m_filling = true;
    m_speeds->clear();
    m_speeds->addItems(writeSpeedItems(m_selected != -1 ? m_writer.GetMaxWriteSpeed() : 0));
    m_speeds->setCurrentIndex(0);
    m_filling = false;
}

void TclonecdRecorderBox::speedChange()
{
    QString item = m_speeds->currentText();
    if (!item.endsWith(QLatin1Char('x')))
        return; // "Default": the recorder keeps its own speed
    // "12x" becomes "12", and 12 is sent.
    item.chop(1);
    m_writer.SetWriteSpeed(item.toInt());
}
