#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled box of radio buttons with one chosen item, addressed by its index
// like the form designer's radio group. The index is a property, so the settings
// binder can read and write it by the group's object name. Its title is set by
// its window (the tariff overview sets them for its first showing).
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged USER true)

public:
    RadioGroup(const QStringList& items, QWidget* parent);

    // -1 when no item is chosen.
    int itemIndex() const;
    // An index outside the items clears the choice.
    void setItemIndex(int index);

    int count() const;
    QRadioButton* button(int index) const;

signals:
    // Changed by the user or by setItemIndex.
    void itemIndexChanged(int index);
    // The user clicked an item (also the one already chosen).
    void clicked(int index);

private:
    QButtonGroup* m_group;
};
