#pragma once
// The designer's document: one template file being edited. Every change goes through this class
// as one step of its undo stack (moves, resizes, property edits, bands, the page), so the
// designer's windows hold no editing rule of their own and every change can be undone.
//
// Objects are addressed by band and position in the band (ObjectRef). A structural change
// (objects added, removed or moved to another band; bands added, removed or reordered) suggests
// the selection that follows it through selectionSuggested().

#include "report/Template.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUndoStack>
#include <functional>

namespace gz::report {

struct ObjectRef {
    int band = -1;
    int index = -1;
    bool operator==(const ObjectRef& o) const { return band == o.band && index == o.index; }
    bool operator!=(const ObjectRef& o) const { return !(*this == o); }
    bool operator<(const ObjectRef& o) const { return band < o.band || (band == o.band && index < o.index); }
};
using Selection = QList<ObjectRef>;

enum class AlignTo { Left, Right, Top, Bottom, HCenter, VCenter };
enum class SameSize { Width, Height, Both };

// The conventional top-to-bottom place of a band kind in a template (page header first, page
// footer last); new bands are inserted by it.
int bandRank(BandKind k);
// Kinds of which the engine prints only the first band; a second one is refused.
bool bandIsSingle(BandKind k);
// Chinese caption of a band kind, as the designer shows it.
QString bandCaption(BandKind k);
// A new template for a file that does not exist yet: A4 portrait, a title, a column header, the
// master data on channel 1, a summary and a page footer with the page number.
Template blankTemplate();

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);

    // Loads a template file. A missing file gives a blank template that saving will create at that
    // path (and nowhere else). Raises the file or conversion error of an unreadable file.
    void load(const QString& path);
    // Starts from a template in memory (tests and benchmarks); path may be empty.
    void setTemplate(Template t, const QString& path);
    const Template& report() const { return t_; }
    const QString& path() const { return path_; }
    bool existed() const { return existed_; }
    QUndoStack& undoStack() { return undo_; }
    bool isModified() const { return !undo_.isClean(); }
    // Writes the template to its file through a temporary file and a rename; raises the file
    // error (the old file is then untouched and the document stays modified).
    void save();

    bool isValid(const ObjectRef& r) const;
    const ReportObject& object(const ObjectRef& r) const;
    // The rectangle of an object in its band (a line: the rectangle spanned by its ends).
    static QRectF objectRect(const ReportObject& o);
    // Places an object so that objectRect() becomes rect; a line keeps its direction.
    static void placeObject(ReportObject& o, const QRectF& rect);
    // Moves an object (a line: both ends) by dx, dy millimetres, kept to hundredths.
    static void translateObject(ReportObject& o, double dx, double dy);

    // -- Objects; each call is one undo step. Calls that change nothing push nothing.
    // Applies an edit to every object of the selection, named `what` in the undo list.
    void changeObjects(const Selection& sel, const std::function<void(ReportObject&)>& edit,
                       const QString& what);
    void moveObjects(const Selection& sel, double dx, double dy);
    // Moves the selection (all in one band) into another band, placed dx, dy from where it was in
    // the other band's coordinates.
    void moveObjectsToBand(const Selection& sel, int band, double dx, double dy);
    void setObjectRect(const ObjectRef& r, const QRectF& rect);
    void align(const Selection& sel, AlignTo to);    // to the first object of the selection
    void sameSize(const Selection& sel, SameSize s); // as the first object of the selection
    Selection addObjects(int band, const std::vector<ReportObject>& objects, const QString& what);
    void removeObjects(const Selection& sel);
    // The selection as text for the clipboard, and objects pasted from such text into a band
    // (offset so that a paste into the same band does not cover the originals).
    QByteArray copyObjects(const Selection& sel) const;
    Selection pasteObjects(int band, const QByteArray& data);
    // A data field dropped into a band at a place (mm in the band): a text showing the field;
    // dropped into the master data band, its title also goes into the column header band above it,
    // at the same place and width. kind gives the field's type (numbers are right-aligned with
    // two decimals). One undo step.
    Selection addField(int band, QPointF at, const QString& channel, const QString& field,
                       const QString& label, bool numeric);
    // A fixed text (or page value such as "第[PAGE]页") placed in a band.
    Selection addText(int band, QPointF at, const QString& text);
    // Where the keyboard's "add field" places a field in a band: right of the last object.
    QPointF nextFieldPlace(int band) const;

    // -- Bands.
    // Inserts a band of the kind at its conventional place; returns its index, or -1 when the kind
    // allows one band and the template has it.
    int addBand(BandKind kind);
    void removeBand(int band);
    void moveBand(int band, int to);
    void changeBand(int band, const std::function<void(Band&)>& edit, const QString& what);

    // -- The page and the report's own settings.
    void setPage(const PageSettings& page);
    void setReportTitle(const QString& title);
    void setReportFont(const QString& family);

    // Prepared-report helpers: a template that the engine reads through the same channels.
    int masterBand() const;
    int bandOf(BandKind kind) const;

signals:
    void changed();
    void selectionSuggested(const gz::report::Selection& sel);
    void loaded();

private:
    friend class ObjectsCommand;
    friend class TemplateCommand;
    void pushObjects(const Selection& sel, const std::vector<ReportObject>& after, const QString& what);
    void pushTemplate(Template after, const QString& what, Selection selAfter, Selection selBefore = {});
    void applyObjects(const Selection& sel, const std::vector<ReportObject>& values);
    void applyTemplate(const Template& t, const Selection& sel);

    Template t_;
    QString path_;
    bool existed_ = false;
    QUndoStack undo_;
};

} // namespace gz::report
