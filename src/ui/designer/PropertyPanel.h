#pragma once
// The designer's property panel: what the selection is and how it looks — position and size,
// text and expression, font, alignment, number or date format, red when negative, frame, line and
// colours, picture file or field, barcode type and data; for a band its height, data and group;
// with nothing selected the report's name, font and page. Each edit is one undoable step of the
// document, applied to every selected object.

#include "report/Design.h"
#include "ui/designer/FieldList.h"

#include <QToolButton>
#include <QWidget>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace gz::ui {

class DesignCanvas;

// A button that offers a few colours and "其他颜色…"; emits the colour chosen (invalid: none).
class ColourButton : public QToolButton {
    Q_OBJECT
public:
    ColourButton(const QString& caption, bool allowNone, QWidget* parent = nullptr);
    void setColour(const QColor& c);
    QColor colour() const { return colour_; }

signals:
    void colourChosen(const QColor& c);

private:
    QColor colour_;
};

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(report::DesignDocument& doc, DesignCanvas& canvas, std::vector<ChannelFields> fields,
                  QWidget* parent = nullptr);
    // Puts the keyboard into the text box (the canvas's Enter and double-click).
    void editText();
    void refresh();

    // For tests: the boxes by their caption.
    QLineEdit* textBox() const { return text_; }
    QDoubleSpinBox* fontSizeBox() const { return size_; }
    QCheckBox* negativeRedBox() const { return negRed_; }
    QComboBox* formatBox() const { return format_; }
    QComboBox* reportFontBox() const { return reportFont_; }

signals:
    void pageSetupRequested();

private:
    void apply(const QString& what, const std::function<void(report::ReportObject&)>& edit);
    void applyBand(const QString& what, const std::function<void(report::Band&)>& edit);
    std::pair<QGroupBox*, QFormLayout*> addGroup(QVBoxLayout* top, const QString& title);
    void buildReportGroup(QVBoxLayout* top);
    void buildBandGroup(QVBoxLayout* top);
    void buildGeometryGroup(QVBoxLayout* top);
    void buildTextGroup(QVBoxLayout* top);
    void connectTextGroup();
    void buildFrameGroup(QVBoxLayout* top);
    void buildPictureGroup(QVBoxLayout* top);
    void buildBarcodeGroup(QVBoxLayout* top);
    QMenu* insertMenu(QLineEdit* target);

    report::DesignDocument& doc_;
    DesignCanvas& canvas_;
    std::vector<ChannelFields> fields_;
    bool updating_ = false;

    QGroupBox *reportBox_, *bandBox_, *geomBox_, *textBox_, *frameBox_, *pictureBox_, *barcodeBox_;
    QLabel* what_;
    // report
    QLineEdit* title_;
    QComboBox* reportFont_;
    QLabel* pageInfo_;
    // band
    QDoubleSpinBox* bandHeight_;
    QComboBox* channel_;
    QLineEdit* groupBy_;
    QCheckBox* newPage_;
    // geometry
    QDoubleSpinBox *x_, *y_, *w_, *h_;
    // text
    QLineEdit* text_;
    QComboBox* font_;
    QDoubleSpinBox* size_;
    QCheckBox *bold_, *italic_, *wrap_;
    QComboBox *halign_, *valign_;
    QComboBox* format_;
    QCheckBox* negRed_;
    QLineEdit* highlight_;
    ColourButton* highlightColour_;
    // frame and colours
    QCheckBox *frameL_, *frameT_, *frameR_, *frameB_;
    QDoubleSpinBox* lineWidth_;
    QComboBox* lineStyle_;
    ColourButton *colour_, *fill_;
    // picture
    QLineEdit* pictureFile_;
    QComboBox* pictureField_;
    QCheckBox* keepAspect_;
    // barcode
    QComboBox* barcodeType_;
    QLineEdit* barcodeData_;
};

// The single expression of a text that is one "[expression]", else empty.
QString singleExpression(const QString& text);

} // namespace gz::ui
