#pragma once
// One wage document open for work, as the entry window holds it: the header boxes, the lines in
// an editable dataset, and the commands of the window (新增行, 删除行, 刷新, 过帐, 作废, 转抄, 退回,
// quick process entry, the workshop and dedicated-employee boxes). The window drives it step by
// step; the command line drives it in one go. The posted view's commands (冲数, 转抄) are the
// static functions at the end.
//
// Every command returns its outcome (core/Outcome.h); data errors are thrown as gz::Error.
// Posting, reversal, copying and discarding each write in one transaction.

#include "core/Outcome.h"
#include "core/data/Dataset.h"
#include "core/master/Lookup.h"
#include "core/wages/DocumentKind.h"

#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace gz {

class Database;

// What the header boxes of the entry window hold.
struct HeaderBoxes {
    QString docNo;        // 单号
    QString branchId;     // 车间号
    QString branchName;   // 车间名称
    QString employee;     // 工号 (dedicated employee)
    QString employeeName; // 姓名
    QDate billDate;       // 日期
    QDate workDate;       // 加工日期
    QString remark;       // 附加说明
};

// A stored document header as read from the data file.
// (The columns behind it: headerRead in DocumentSession.cpp.)
struct DocumentHeader {
    QString intno, branchId, branchName, employee, employeeName, remark;
    QDate billDate, workDate;
    double quantity = 0, amount = 0; // the lines' totals

    bool pass = false, cancel = false;
};

std::optional<DocumentHeader> readHeader(Database& db, const DocumentKind& kind, const QString& docNo);
// The same read inside a write transaction, where the engine locks rows keeping the header locked
// until that transaction ends. Every change to a document takes its header first, then its lines,
// then payroll rows: two programs changing one document wait for each other in turn, never in a
// circle, and the second sees what the first did (posted, discarded) instead of a half-gone document.
std::optional<DocumentHeader> lockHeader(Database& db, const DocumentKind& kind, const QString& docNo);

class DocumentSession {
public:
    // 新开单: draws the next number of the kind's counter, writes the header (unposted, dated today,
    // work date today − 30 days), sets the boxes to their starting values and adds the first line.
    static DocumentSession startNew(Database& db, const DocumentKind& kind, const QDate& today);
    // Opens an existing document (one chosen in the list). Raises a database error when the
    // document does not exist.
    static DocumentSession open(Database& db, const DocumentKind& kind, const QString& docNo,
                                const QDate& today);

    DocumentSession(DocumentSession&&) = default;
    DocumentSession& operator=(DocumentSession&&) = delete;

    const DocumentKind& kind() const { return *kind_; }
    Database& db() { return *db_; }
    const QString& number() const { return boxes_.docNo; }
    HeaderBoxes& boxes() { return boxes_; }
    const HeaderBoxes& boxes() const { return boxes_; }
    // Whether this document was made new in this window: only such a number is given back when
    // the document is discarded.
    bool newInThisWindow() const { return newInWindow_; }
    DocumentHeader header() const;

    // The lines of the document, ordered by line number, editable (the entry window's grid).
    Dataset& lines() { return lines_; }
    int lineCount() const { return lines_.rowCount(); }

    // Grid typing into a line field: the number fields store 0 for empty text; text that is not a
    // number, a number beyond the formats or a text longer than its column is refused naming the
    // column, and nothing changes.
    Outcome<> setLineText(int row, const QString& field, const QString& text);

    // Leaving 车间号: the workshop must exist (a number as typed, or right-aligned with zeros:
    // "1" finds 0001); its number and name go into the header. An empty box passes unwritten.
    Outcome<> leaveWorkshopBox();
    // Leaving 工号 (dedicated employee): every line takes the employee.
    Outcome<> leaveDedicatedEmployeeBox();
    // 新增行: appends a line (with the dedicated employee when there is one); returns its number.
    Outcome<QString> addLine();
    // The line editor's 添加: a line with its numbers and work date only, whatever the dedicated
    // employee box holds.
    QString addBlankLine();
    // 删除行: deletes a line at once.
    void removeLine(int row);
    // Enter in the grid's 工号 column: the typed number is looked up and the line takes the
    // employee (and, for time documents, the employee's price per shift).
    Outcome<> typeEmployeeIntoLine(int row, const QString& typed);
    // The figures of a line typed without the line editor (the command line), as field and value:
    // each is stored as given; then what the editor derives follows: on lines with time boxes
    // 加班工资 from 加班时间 and 迟到扣款 from 迟到时间 (unless given too), and 加工额. Refused
    // when overtime meets hours per shift of 0; the caller's transaction takes the figures back.
    Outcome<> enterLineFigures(int row, const std::vector<std::pair<QString, double>>& figures);
    // An employee or processed item chosen in a picker goes into a line.
    void employeeIntoLine(int row, const EmployeeInfo& e);
    void productIntoLine(int row, const ProductInfo& p);
    // Enter in 货号或货品名: the item (by number, then by name) goes into the last line and a
    // new line follows.
    Outcome<> quickEntry(const QString& text);
    // A line filled in one go (a scanned coupon): the employee, the item at its price, the quantity
    // and the amount, with a remark. It goes into the last line when that one is still blank (no
    // employee, item or quantity), else into a new line. `sameWrite` runs inside the same write
    // transaction once the line's number is known, before the line is filled; its refusal takes
    // everything back. Refused as the other commands are when the document was posted or removed
    // meanwhile. Returns the line number; the line becomes current.
    struct FilledLine {
        EmployeeInfo employee;
        ProductInfo item; // its price is the one the line takes
        double quantity = 0;
        QString remark;
    };
    Outcome<QString> addFilledLine(const FilledLine& line,
                                   const std::function<Outcome<>(const QString& lineNo)>& sameWrite);
    // The product window's export of its marked items into this document.
    Outcome<> importProducts(const std::vector<ProductInfo>& marked);
    // 修改行: whether the line editor may open.
    Outcome<> canEditLine();

    // 刷新: every line's amount, dates and payroll month; the header's totals and boxes.
    Outcome<> recalculate();
    // 过帐: all checks first, then header, lines and payroll rows in one transaction.
    Outcome<> post();
    // 转抄: a new unposted document with the same workshop, employee and lines; this session then
    // shows the copy. Returns the new number.
    Outcome<QString> copy();
    // 作废: header and lines deleted; the number is given back when the document was made new in
    // this window and no later number has been drawn since.
    Outcome<> discard();
    // 退回: an empty document is not kept; otherwise the header boxes are stored. Then lines
    // without a number are removed.
    // A remark longer than its column is refused.
    Outcome<> returnToList();
    // The header boxes stored into the header (workshop, dates, remark), as 退回 does for a
    // document with lines; a posted document keeps its header. A remark longer than its column is
    // refused.
    Outcome<> storeHeader();

    // 冲数 of a posted document.
    static Outcome<> reverse(Database& db, const DocumentKind& kind, const QString& docNo);
    // 转抄 from the posted view. Returns the new number.
    static Outcome<QString> copyPosted(Database& db, const DocumentKind& kind, const QString& docNo,
                                       const QDate& today);

    // Refusal texts of our own, for commands the windows never offer on such a document.
    static QString notFoundMessage();
    static QString postedMessage();
    static QString notPostedMessage();

private:
    // One attempt each; the public commands run them again when the server engine asks.
    Outcome<> postOnce();
    Outcome<> discardOnce();
    static Outcome<> reverseOnce(Database& db, const DocumentKind& kind, const QString& docNo);
    DocumentSession(Database& db, const DocumentKind& kind, const QDate& today);
    // editableChecked: the caller has read the header under its own transaction already.
    Outcome<> recalculate(bool reload, bool editableChecked);
    // Refuses when the document has gone or has been posted (by another program).
    Outcome<> stillEditable();
    void openLines();
    void refreshLines(int currentRow);
    int lineColumn(const QString& field) const;
    // A new line's number and the row key its insert returned, by which it is changed afterwards.
    struct NewLine {
        QString intno;
        qint64 key = -1;
    };
    // Inside the caller's write transaction.
    NewLine insertLine(bool withDefaults, const EmployeeInfo* employee);

    Database* db_;
    const DocumentKind* kind_;
    QDate today_;
    HeaderBoxes boxes_;
    bool newInWindow_ = false;
    Dataset lines_;
};

} // namespace gz
