// Wage documents from the command line: doc new, line, scan, recalc, post, reverse, discard, copy,
// show.
// Each command runs the entry window's or the posted view's commands through the same document
// session, without questions but with every check; a refused command leaves the data file as it
// was.

#include "cli/Cli.h"
#include "core/bundles/Scanning.h"
#include "core/data/Dataset.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Schema.h"
#include "core/master/Lookup.h"
#include "core/session/Session.h"
#include "core/wages/DocumentSession.h"

#include <QDate>

namespace gz::cli {
namespace {

// The finer rights of an operator who logged in (the administrator has them all).
void requireRight(Context& ctx, const QString& area, bool AreaRights::*right) {
    Database& db = ctx.db();
    if (ctx.user.isEmpty() || isAdministrator(ctx.user)) return;
    if (!(areaRights(db, ctx.user, area).*right)) throw Refusal(msg::noRight());
}

// The first look at the document of a command that changes it, inside its transaction: the header
// stays locked from here (on the server; the data file's write lock does the same), so another
// program changing the same document waits and then sees what this one did.
DocumentHeader existing(Context& ctx, const DocumentKind& kind, const QString& docNo) {
    auto h = lockHeader(ctx.db(), kind, docNo);
    if (!h) throw Refusal(DocumentSession::notFoundMessage());
    return *h;
}

// An empty number is 0, as in the grid.
double numberArg(const QString& option, const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    if (const auto v = readNumber(text)) return *v;
    throw UsageError{QStringLiteral("%1 needs a number: %2").arg(option, text)};
}

int cmdNew(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::create);
    Database& db = ctx.db();
    const QDate today = QDate::currentDate();
    Transaction tx(db);
    DocumentSession s = DocumentSession::startNew(db, kind, today);
    if (auto b = ctx.option(QStringLiteral("--branch"))) {
        s.boxes().branchId = *b;
        refuseUnless(s.leaveWorkshopBox());
    }
    if (auto gh = ctx.option(QStringLiteral("--gh"))) {
        s.boxes().employee = *gh;
        refuseUnless(s.leaveDedicatedEmployeeBox());
    }
    if (auto d = ctx.option(QStringLiteral("--date"))) s.boxes().billDate = ctx.dateArg(*d);
    if (auto d = ctx.option(QStringLiteral("--workdate"))) s.boxes().workDate = ctx.dateArg(*d);
    if (auto r = ctx.option(QStringLiteral("--remark"))) s.boxes().remark = *r;
    // The first line of a new document is an empty one; lines come with "doc line".
    while (s.lineCount() > 0)
        s.removeLine(0);
    refuseUnless(s.storeHeader());
    tx.commit();
    ctx.out << s.number() << "\n";
    return Done;
}

int cmdLine(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::open);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    Database& db = ctx.db();

    // Numbers are checked before anything is written.
    struct NumberOption {
        const char* option;
        const char* field;
    };
    static const NumberOption numberOptions[] = {{"--sl", "sl"},
                                                 {"--dj", "dj"},
                                                 {"--basegz", "basegz"},
                                                 {"--overtime", "overtime"},
                                                 {"--overje", "overje"},
                                                 {"--latetime", "latetime"},
                                                 {"--lateje", "lateje"},
                                                 {"--superscale", "superscale"},
                                                 {"--spelltime", "spelltime"}};
    std::vector<std::pair<QString, double>> numbers;
    for (const NumberOption& o : numberOptions)
        if (auto v = ctx.option(QString::fromLatin1(o.option))) {
            const QString option = QString::fromLatin1(o.option);
            const QString field = QString::fromLatin1(o.field);
            const double n = numberArg(option, *v);
            refuseUnless(
                checkLimit(n, lineFieldMagnitude(field),
                           QStringLiteral("%1 (%2)").arg(option, columnCaption(kind.lineTable, field))));
            numbers.emplace_back(field, n);
        }

    // The document must still be unposted when the line goes in: checked under the write lock.
    Transaction tx(db);
    if (existing(ctx, kind, docNo).pass) throw Refusal(DocumentSession::postedMessage());
    DocumentSession s = DocumentSession::open(db, kind, docNo, QDate::currentDate());
    const QString added = valueOrRefuse(s.addLine());
    const int row = s.lines().current();
    if (auto gh = ctx.option(QStringLiteral("--gh")))
        refuseUnless(s.typeEmployeeIntoLine(row, padEmployeeNumber(*gh)));
    if (auto id = ctx.option(QStringLiteral("--id"))) {
        auto p = findProduct(db, id->trimmed());
        if (!p) throw Refusal(QStringLiteral("查无此货号！"));
        s.productIntoLine(row, *p);
    }
    if (auto r = ctx.option(QStringLiteral("--remark")))
        refuseUnless(s.setLineText(row, QStringLiteral("remark"), *r));
    refuseUnless(s.enterLineFigures(row, numbers));
    tx.commit();
    ctx.out << added << "\n";
    return Done;
}

int cmdRecalc(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::open);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    Transaction tx(ctx.db());
    if (existing(ctx, kind, docNo).pass) throw Refusal(DocumentSession::postedMessage());
    DocumentSession s = DocumentSession::open(ctx.db(), kind, docNo, QDate::currentDate());
    // Without lines the window stops silently; so does this command.
    if (auto r = s.recalculate(); !r && !r.isSilent()) throw r.refusal();
    tx.commit();
    return Done;
}

int cmdPost(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::open);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    // Under one write lock from the first look at the document: another program posting or
    // discarding it at the same moment waits, and this one then sees what that one did.
    Transaction tx(ctx.db());
    existing(ctx, kind, docNo);
    DocumentSession s = DocumentSession::open(ctx.db(), kind, docNo, QDate::currentDate());
    // The window stops without a word on a document without lines; here that must not look done.
    refuseUnless(s.post(), QStringLiteral("明细表为空,不能过帐！"));
    tx.commit();
    return Done;
}

int cmdReverse(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_bdetail"), &AreaRights::reverse);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    refuseUnless(DocumentSession::reverse(ctx.db(), kind, docNo));
    return Done;
}

int cmdDiscard(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::open);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    Transaction tx(ctx.db());
    existing(ctx, kind, docNo);
    DocumentSession s = DocumentSession::open(ctx.db(), kind, docNo, QDate::currentDate());
    refuseUnless(s.discard());
    tx.commit();
    return Done;
}

int cmdCopy(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::create);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    Database& db = ctx.db();
    // The entry window's copy also recalculates the new document; both happen together or not at
    // all, under one write lock from the first look at the source.
    Transaction tx(db);
    const DocumentHeader h = existing(ctx, kind, docNo);
    const QDate today = QDate::currentDate();
    if (h.pass) {
        const QString copied = valueOrRefuse(DocumentSession::copyPosted(db, kind, docNo, today));
        tx.commit();
        ctx.out << copied << "\n";
        return Done;
    }
    DocumentSession s = DocumentSession::open(db, kind, docNo, today);
    const QString copied = valueOrRefuse(s.copy());
    tx.commit();
    ctx.out << copied << "\n";
    return Done;
}

int cmdShow(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::open);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    Database& db = ctx.db();
    if (!readHeader(db, kind, docNo)) throw Refusal(DocumentSession::notFoundMessage());
    Dataset header;
    header.open(db, QStringLiteral("SELECT * FROM %1 WHERE intno = :p1").arg(kind.headerTable), {docNo});
    ctx.printCsv(header);
    ctx.out << "\n";
    Dataset lines;
    lines.open(db,
               QStringLiteral("SELECT * FROM %1 WHERE mainintno = :p1 ORDER BY intno").arg(kind.lineTable),
               {docNo});
    ctx.printCsv(lines);
    return Done;
}

// Codes from a scanner that stores them, in order, as the entry window's scan mode takes them: a
// badge sets the employee, a coupon adds a line. Each code is its own write, so a refused one
// leaves nothing behind and the others stay.
int cmdScan(Context& ctx, const DocumentKind& kind) {
    requireRight(ctx, QStringLiteral("in_blist"), &AreaRights::open);
    const QString docNo = ctx.positional(2, QStringLiteral("DOCNO"));
    const QStringList codes = ctx.positionals().mid(3);
    if (codes.isEmpty()) throw UsageError{QStringLiteral("missing CODE")};
    Database& db = ctx.db();
    const auto h = readHeader(db, kind, docNo);
    if (!h) throw Refusal(DocumentSession::notFoundMessage());
    if (h->pass) throw Refusal(DocumentSession::postedMessage());
    DocumentSession s = DocumentSession::open(db, kind, docNo, QDate::currentDate());
    bundles::CouponScanner scanner(s);
    bool refused = false;
    for (const QString& code : codes) {
        const Outcome<bundles::ScanResult> r = scanner.scan(code);
        if (!r) {
            refused = true;
            ctx.out << r.message() << "\n";
            ctx.out.flush();
            ctx.err << code << ": " << r.message() << "\n";
            continue;
        }
        ctx.out << (r.value().kind == bundles::ScanResult::Kind::Line ? r.value().lineNo
                                                                      : scanner.employee()->id)
                << "\n";
    }
    return refused ? Refused : Done;
}

int cmdDoc(Context& ctx) {
    const QString verb =
        ctx.positional(0, QStringLiteral("new|line|scan|recalc|post|reverse|discard|copy|show"));
    const DocumentKind& kind = documentKindArg(ctx, 1);
    if (verb == QLatin1String("show")) return cmdShow(ctx, kind);
    if (verb == QLatin1String("scan")) return cmdScan(ctx, kind);
    int (*command)(Context&, const DocumentKind&) = nullptr;
    if (verb == QLatin1String("new")) command = cmdNew;
    if (verb == QLatin1String("line")) command = cmdLine;
    if (verb == QLatin1String("recalc")) command = cmdRecalc;
    if (verb == QLatin1String("post")) command = cmdPost;
    if (verb == QLatin1String("reverse")) command = cmdReverse;
    if (verb == QLatin1String("discard")) command = cmdDiscard;
    if (verb == QLatin1String("copy")) command = cmdCopy;
    if (!command) throw UsageError{QStringLiteral("unknown doc command %1").arg(verb)};
    // Each command is one transaction from its first look to its last write; when the server takes
    // it back because another program's transaction got in its way, the whole command runs again
    // (as the windows' posting does), a bounded number of times.
    return retryingTransaction(ctx.db(), [&] { return command(ctx, kind); });
}

const bool registered = registerCommand(
    {QStringLiteral("doc"),
     QStringLiteral(
         "doc new KIND [--branch ID] [--gh NO] [--date DATE] [--workdate DATE] [--remark TEXT] | "
         "doc line KIND DOCNO [--gh NO] [--id ID] [--sl N] [--dj N] [--basegz N] [--overtime N] "
         "[--overje N] [--latetime N] [--lateje N] [--superscale N] [--spelltime N] [--remark TEXT] | "
         "doc scan KIND DOCNO CODE ... | doc recalc|post|reverse|discard|copy|show KIND DOCNO"),
     QStringLiteral("wage documents: new, add a line, scan coupons and badges, 刷新, 过帐, 冲数, 作废, 转抄, "
                    "show (KIND jj, jf, js)"),
     cmdDoc});

} // namespace
} // namespace gz::cli
