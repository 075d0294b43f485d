#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QDialog>

#include "tariff/TariffTables.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class RadioGroup;

// What the window takes over from the main window each time it is shown.
struct TarifPresets
{
    std::optional<TTariffZone> zone; // the zone checked in the popup menu, if any
    bool cityWeekend = false;        // MnuCityWeekend
    bool cityPlus = false;           // MnuCityPlus
    bool analog = true;              // the options' line type
};

// "Tarifübersicht": created once at start-up and kept; shown modally from the
// popup menu. It only displays the tariff tables; nothing in it changes the
// metering.
class TFrmTarif : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmTarif(QWidget* parent);

    // Makes the controls; showing the window does it. Cheap once done.
    void ensureBuilt();

    // Handed in by the main window before it shows the window.
    void setPresets(const TarifPresets& presets) { m_presets = presets; }

    // The representation (0 "Sekunden/Einheit", 1 "DM/Minute", 2 "DM/Stunde");
    // the settings keep it as "DarstArt". The same index is the property
    // "itemIndex" of the child "RadDarstellung".
    int darstellung() const;
    void setDarstellung(int index);

    void FormShow();
    void ChkZoneChange();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PBoxPaint();

    TarifPresets m_presets;
    int m_darstellung = 0; // the representation until the controls are made

    QGroupBox* GrpZone = nullptr;
    QComboBox* ChkZone = nullptr;
    RadioGroup* RadTarif = nullptr;
    RadioGroup* RadDarstellung = nullptr;
    RadioGroup* RadAnschluss = nullptr;
    QCheckBox* ChkCityWeekend = nullptr;
    QCheckBox* ChkCityPlus = nullptr;
    QPushButton* BtnOK = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* PBox = nullptr;
};
