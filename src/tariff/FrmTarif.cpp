#include "FrmTarif.h"

#include <QLabel>
#include <QVBoxLayout>

TFrmTarif::TFrmTarif(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTarif"));
    setWindowTitle(QStringLiteral("Tarifübersicht"));
    setFixedSize(527, 376);
}
