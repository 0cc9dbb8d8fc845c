#pragma once
// A column of a window's grid as core describes it: which field, under which title, how wide,
// in which numeric picture, hidden, read-only or drawn as a check box. The grid model of the
// windows shows these; the command line's tables take their fields in the same order.

#include <QString>
#include <utility>

namespace gz {

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field, QString title = {}, int width = 0, QString format = {})
        : field(std::move(field)), title(std::move(title)), width(width), format(std::move(format)) {}

    QString field;  // dataset column name
    QString title;  // empty: the schema's label, else the field name
    int width = 0;  // pixels; 0: the grid's default width
    QString format; // numeric picture; empty: the dataset's own display text
    bool hidden = false;
    bool readOnly = false;
    bool check = false; // a yes/no column drawn as a check box
};

} // namespace gz
