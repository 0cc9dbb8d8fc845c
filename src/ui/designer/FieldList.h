#pragma once
// The designer's field list: the fields of the bound channels with their display labels, and the
// page values (page number, page count, date). A field is dragged into a band, or added to the
// current band with Enter, a double-click or the 添加到区域 button.

#include "report/Channels.h"

#include <QTreeWidget>
#include <vector>

namespace gz::ui {

struct FieldInfo {
    QString channel;
    QString field;
    QString label; // display label, empty when the data has none
    bool numeric = false;
    bool binary = false;
};

struct ChannelFields {
    QString channel;
    bool bound = false;
    std::vector<FieldInfo> fields;
};

// The fields of channels 1 to 5 as bound now.
std::vector<ChannelFields> channelFields(const report::Channels& channels);

class FieldList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FieldList(std::vector<ChannelFields> fields, QWidget* parent = nullptr);
    // The field of the current item (channel empty for a page value; its text is in field).
    const FieldInfo* currentField() const;
    // Selects a field by channel and name; true when found.
    bool selectField(const QString& channel, const QString& field);

signals:
    void addRequested(const gz::ui::FieldInfo& field);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::vector<ChannelFields> channels_;
    std::vector<FieldInfo> specials_;
};

} // namespace gz::ui
