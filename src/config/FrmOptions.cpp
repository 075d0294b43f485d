#include "FrmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "tariff/TariffTables.h"

namespace {

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* digits(QWidget* parent, const char* name, const QString& text, const QString& pattern)
{
    auto* e = named(new QLineEdit(text, parent), name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

} // namespace

TFrmOptions::TFrmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOptions"));
    setWindowTitle(QStringLiteral("Info/Optionen"));
    resize(332, 453);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);

    TabInfo = named(new QWidget, "TabInfo");
    auto* info = new QVBoxLayout(TabInfo);
    auto* title = new QLabel(QStringLiteral("Taktomat Pro"), TabInfo);
    QFont big = title->font();
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    info->addWidget(title);
    info->addWidget(new QLabel(QStringLiteral("Version 7.00"), TabInfo));
    info->addStretch();
    PageControl1->addTab(TabInfo, QStringLiteral("&Info"));

    buildCommonTab();
    buildSoundTab();
    buildConnectionsTab();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnOK->setDefault(true);
    BtnCancel = named(new QPushButton(QStringLiteral("&Abbrechen"), this), "BtnCancel");
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmOptions::buildCommonTab()
{
    TabCommon = named(new QWidget, "TabCommon");
    auto* form = new QFormLayout(TabCommon);
    ChkImmerVorne = named(new QCheckBox(QStringLiteral("Immer im Vordergrund"), TabCommon), "ChkImmerVorne");
    ChkImmerVorne->setChecked(true);
    ChkMinimiert = named(new QCheckBox(QStringLiteral("Minimiert Starten"), TabCommon), "ChkMinimiert");
    ChkAusblenden = named(new QCheckBox(QStringLiteral("Manuellen Start/Stop-Knopf ausblenden"), TabCommon),
                          "ChkAusblenden");
    ChkRequestName =
        named(new QCheckBox(QStringLiteral("Verbindungsname für manuelle Verbindungen"), TabCommon),
              "ChkRequestName");
    ChkWindowDisplay =
        named(new QCheckBox(QStringLiteral("Anzeige in Titelleiste"), TabCommon), "ChkWindowDisplay");
    ChkWindowDisplay->setChecked(true);
    RadTitleShort = named(new QRadioButton(QStringLiteral("DM/Zeit"), TabCommon), "RadTitleShort");
    RadTitleLong =
        named(new QRadioButton(QStringLiteral("Einheiten/DM/Zeit/Restzeit"), TabCommon), "RadTitleLong");
    RadTitleShort->setChecked(true);
    for (QCheckBox* c : {ChkImmerVorne, ChkMinimiert, ChkAusblenden, ChkRequestName})
        form->addRow(c);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(ChkWindowDisplay);
    titleRow->addWidget(RadTitleShort);
    titleRow->addWidget(RadTitleLong);
    form->addRow(titleRow);
    EdtCPTag = digits(TabCommon, "EdtCPTag", QStringLiteral("1"), QStringLiteral("[0-9]{0,2}"));
    EdtCPEinheiten = digits(TabCommon, "EdtCPEinheiten", QStringLiteral("400"), QStringLiteral("[0-9]{0,3}"));
    form->addRow(QStringLiteral("CityPlus-Zeitraum ab"), EdtCPTag);
    form->addRow(QStringLiteral("CityPlus-Einheiten verwenden."), EdtCPEinheiten);
    RadAnalog = named(new QRadioButton(QStringLiteral("Analog"), TabCommon), "RadAnalog");
    RadISDN = named(new QRadioButton(QStringLiteral("ISDN"), TabCommon), "RadISDN");
    RadAnalog->setChecked(true);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(RadAnalog);
    lineRow->addWidget(RadISDN);
    form->addRow(QStringLiteral("Anschlußart (wichtig für 10Plus-Rabatt):"), lineRow);
    EdtAnalyzer = named(new QLineEdit(TabCommon), "EdtAnalyzer");
    EdtAnalyzer->setReadOnly(true);
    BtnAnalyzer = named(new QToolButton(TabCommon), "BtnAnalyzer");
    BtnAnalyzer->setToolTip(QStringLiteral("Analyzer suchen"));
    auto* analyzerRow = new QHBoxLayout;
    analyzerRow->addWidget(EdtAnalyzer);
    analyzerRow->addWidget(BtnAnalyzer);
    form->addRow(QStringLiteral("Pfad zum Auswertix:"), analyzerRow);
    EdtGridHeight = digits(TabCommon, "EdtGridHeight", QString(), QStringLiteral("[0-9]{0,2}"));
    form->addRow(QStringLiteral("Zeilenhöhe Logdateitabelle:"), EdtGridHeight);
    PageControl1->addTab(TabCommon, QStringLiteral("&Allgemein"));

    connect(ChkAusblenden, &QCheckBox::toggled, this, &TFrmOptions::ausblendenChanged);
    connect(ChkWindowDisplay, &QCheckBox::toggled, this, &TFrmOptions::ChkWindowDisplayClick);
}

void TFrmOptions::buildSoundTab()
{
    TabSound = named(new QWidget, "TabSound");
    auto* form = new QFormLayout(TabSound);
    EdtWarnZeit = digits(TabSound, "EdtWarnZeit", QStringLiteral("15"), QStringLiteral("[0-9]{0,2}"));
    EdtSoundTime = named(new QLineEdit(QStringLiteral("05,00"), TabSound), "EdtSoundTime");
    EdtSoundTime->setInputMask(QStringLiteral("99,99;_"));
    EdtSoundTime->setText(QStringLiteral("05,00"));
    EdtSoundDM = named(new QLineEdit(QStringLiteral("01:00:00"), TabSound), "EdtSoundDM");
    const char* const comboNames[] = {"CbxSound1", "CbxSound2", "CbxSound3", "CbxSound4", "CbxSound5"};
    const char* const fileNames[] = {"EdtSound", "EdtSound2", "EdtSound3", "EdtSound4", "EdtSound5"};
    const char* const chooseNames[] = {"BtnSound", "BtnSound2", "BtnSound3", "BtnSound4", "BtnSound5"};
    const char* const playNames[] = {"BtnPlay", "BtnPlay2", "BtnPlay3", "BtnPlay4", "BtnPlay5"};
    const int defaultModes[] = {1, 1, 0, 0, 0};
    const QString captions[] = {
        QStringLiteral("Sek. vor Ende einer Gebühreneinheit rote Schrift und"),
        QStringLiteral("Nach erfolgreicher Netzwerkanmeldung:"), QStringLiteral("Bei einem Betrag von"),
        QStringLiteral("Bei einer Onlinezeit von"), QStringLiteral("Nach Verbindungsende:")};
    for (int i = 0; i < 5; ++i) {
        CbxSound[i] = named(new QComboBox(TabSound), comboNames[i]);
        CbxSound[i]->addItems({QStringLiteral("kein akustisches Signal"),
                               QStringLiteral("Windows Standardsignal"),
                               QStringLiteral("Sounddatei abspielen")});
        CbxSound[i]->setCurrentIndex(defaultModes[i]);
        EdtSoundFile[i] = named(new QLineEdit(TabSound), fileNames[i]);
        EdtSoundFile[i]->setReadOnly(true);
        BtnSound[i] = named(new QToolButton(TabSound), chooseNames[i]);
        BtnSound[i]->setToolTip(QStringLiteral("Sounddatei wählen"));
        BtnPlay[i] = named(new QToolButton(TabSound), playNames[i]);
        BtnPlay[i]->setToolTip(QStringLiteral("Sounddatei testen"));
        auto* row = new QHBoxLayout;
        if (i == 0) row->addWidget(EdtWarnZeit);
        if (i == 2) row->addWidget(EdtSoundTime);
        if (i == 3) row->addWidget(EdtSoundDM);
        row->addWidget(CbxSound[i]);
        row->addWidget(EdtSoundFile[i]);
        row->addWidget(BtnSound[i]);
        row->addWidget(BtnPlay[i]);
        form->addRow(captions[i], row);
    }
    PageControl1->addTab(TabSound, QStringLiteral("&Signale"));
}

void TFrmOptions::buildConnectionsTab()
{
    TabConnections = named(new QWidget, "TabConnections");
    auto* form = new QFormLayout(TabConnections);
    CbxConnections = named(new QComboBox(TabConnections), "CbxConnections");
    EdtUserId = named(new QLineEdit(TabConnections), "EdtUserId");
    EdtPassword = named(new QLineEdit(TabConnections), "EdtPassword");
    EdtPassword->setEchoMode(QLineEdit::Password);
    CbxTarif = named(new QComboBox(TabConnections), "CbxTarif");
    CbxTarif->addItems(tariff::profileTariffItems());
    EdtVorlaufZeit =
        digits(TabConnections, "EdtVorlaufZeit", QStringLiteral("0"), QStringLiteral("[0-9]{0,2}"));
    CbxLogdatei = named(new QComboBox(TabConnections), "CbxLogdatei");
    LbxPrograms = named(new QListWidget(TabConnections), "LbxPrograms");
    BtnAdd = named(new QPushButton(QStringLiteral("Hinzufügen"), TabConnections), "BtnAdd");
    BtnDelete = named(new QPushButton(QStringLiteral("Entfernen"), TabConnections), "BtnDelete");
    ChkAutomatik = named(new QCheckBox(QStringLiteral("DFÜ-Netzwerk-Aktivität überwachen"), TabConnections),
                         "ChkAutomatik");
    ChkAutomatik->setChecked(true);
    ChkAutoMaxMin = named(
        new QCheckBox(QStringLiteral("Fenster automatisch wiederherstellen und minimieren"), TabConnections),
        "ChkAutoMaxMin");
    ChkBeenden =
        named(new QCheckBox(QStringLiteral("Taktomat nach Verbindungsende schließen"), TabConnections),
              "ChkBeenden");
    ChkRedial = named(new QCheckBox(QStringLiteral("Wahlwiederholung"), TabConnections), "ChkRedial");
    EdtRedial = digits(TabConnections, "EdtRedial", QStringLiteral("30"), QStringLiteral("[0-9]{0,3}"));
    ChkShowError =
        named(new QCheckBox(QStringLiteral("Fehlermeldungen anzeigen"), TabConnections), "ChkShowError");
    ChkShowError->setChecked(true);
    form->addRow(CbxConnections);
    form->addRow(QStringLiteral("Benutzerkennung:"), EdtUserId);
    form->addRow(QStringLiteral("Passwort:"), EdtPassword);
    form->addRow(QStringLiteral("Tarif:"), CbxTarif);
    form->addRow(QStringLiteral("DFÜ-Netzwerk-Vorlaufzeit:"), EdtVorlaufZeit);
    form->addRow(QStringLiteral("Logdatei:"), CbxLogdatei);
    form->addRow(LbxPrograms);
    auto* programButtons = new QHBoxLayout;
    programButtons->addWidget(BtnAdd);
    programButtons->addWidget(BtnDelete);
    form->addRow(programButtons);
    for (QCheckBox* c : {ChkAutomatik, ChkAutoMaxMin, ChkBeenden})
        form->addRow(c);
    auto* redialRow = new QHBoxLayout;
    redialRow->addWidget(ChkRedial);
    redialRow->addWidget(new QLabel(QStringLiteral("Intervall:"), TabConnections));
    redialRow->addWidget(EdtRedial);
    redialRow->addWidget(new QLabel(QStringLiteral("Sekunden"), TabConnections));
    form->addRow(redialRow);
    form->addRow(ChkShowError);
    PageControl1->addTab(TabConnections, QStringLiteral("&DFÜ-Netzwerk-Verbindungen"));
    TabConnections->setEnabled(false);
}

void TFrmOptions::ChkWindowDisplayClick()
{
    RadTitleLong->setEnabled(ChkWindowDisplay->isChecked());
    RadTitleShort->setEnabled(ChkWindowDisplay->isChecked());
}
