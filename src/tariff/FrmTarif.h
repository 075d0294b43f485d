#pragma once

#include <QDialog>

// "Tarifübersicht": created once at start-up and kept; shown modally from the
// popup menu.
class TFrmTarif : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmTarif(QWidget* parent);
};
