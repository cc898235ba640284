/*
 * Rewrites the worksheet qualifiers in formula texts when a tree item is renamed or moved, so that
 * each qualifier still names the same item under its new path. A TreePathChange, built by
 * RenamePathChange or MovePathChange, names the changed item and its new full path, and CPaths
 * maps any item's current path to its path after the change. RewriteQualifierPaths tokenizes one
 * formula and passes each text token that a qualifier token follows to NewName. NewName resolves
 * that name against the tree as it stands and spells the result with WrittenQualifierName.
 * PlanTreePathChange does this for every formula, chart series and waiting Cut formula between
 * ctx.qualifiers.Begin and End, and must run before the tree changes, since names are resolved
 * against current paths.
 */
#include "formula/edit/qualifierpaths.h"

#include "formula/edit/cutformulas.h"
#include "formula/externalref.h"
#include "formula/folderrange.h"
#include "formula/textscan.h"
#include "formula/tokenizer.h"
#include "model/workbook.h"
#include "model/worksheettree.h"
#include "platform/core/cp1252.h"

namespace vl {

namespace {

// With foldersOnly it gives the path of the folder that holds the item, which callers append a
// name to directly; otherwise it gives the item's own full path.
std::string PathOf(const CTreeItem& item, bool foldersOnly) {
    std::string out;
    BuildTreeItemPath(&item, out, foldersOnly);
    return out;
}

// Case is folded with the CP1252 upper-case mapping, so accented letters compare without case too;
// views of different lengths are never equal.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CharUpper1252(a[i]) != CharUpper1252(b[i])) return false;
    return true;
}

// Strips spaces at both ends only, so "  S1 " becomes "S1"; a name made only of spaces gives an
// empty view, which callers treat as no name.
std::string_view Trim(std::string_view name) {
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') + 1 - first);
}

// Walks the flat tree order from `item`: its descendants follow it at deeper levels, and the first
// later entry at its level or shallower ends the subtree. True when x is item itself or one of
// those descendants.
bool InSubtree(const CTreeItem* x, const CTreeItem* item) {
    for (const CTreeItem* p = item; p; p = p->next) {
        if (p != item && p->level <= item->level) return false;
        if (p == x) return true;
    }
    return false;
}

// The paths before and after the change.
class CPaths {
public:
    // old_ takes the changed item's full path as the tree stands now, so the object must be built
    // before the tree changes; it keeps a reference to `change`, which must outlive it.
    explicit CPaths(const TreePathChange& change)
        : change_(change), old_(PathOf(*change.item, false)) {}
    bool Changes(const CTreeItem* x) const { return InSubtree(x, change_.item); }
    std::string After(const CTreeItem& x) const {
        const std::string now = PathOf(x, false);
        // Swaps the old prefix for the new one: with folder "\F" renamed to "\G", "\F\S1" becomes
        // "\G" plus "\S1". Items outside the subtree keep their current path.
        return Changes(&x) ? change_.newPath + now.substr(old_.size()) : now;
    }
    std::string FolderAfter(const CTreeItem& x) const {
        const std::string path = After(x);
        // Keeps everything up to and including the last backslash; a path without one gives an
        // empty folder.
        return path.substr(0, path.rfind('\\') + 1);
    }

private:
    const TreePathChange& change_;
    std::string old_;
};

} // namespace

// Gives the qualifier spelling of a path. The name stays as it is when the tokenizer reads all of
// it as one text token. Otherwise it is wrapped in single quotes, or in double quotes when it
// holds a single quote; false when it holds both.
bool WrittenQualifierName(CEvalContext& ctx, const std::string& name, std::string& out) {
    if (!name.empty() && name[0] != '\'' && name[0] != '"') {
        size_t pos = 0;
        FormulaToken token;
        const uint16_t type = ReadFormulaToken(ctx, name, pos, token, InternalSyntax());
        // A text token leaves its string in the pool and an array token leaves a page chain on
        // scratch; both are taken off again, so this trial read leaves the context as it found it.
        if (type == kTokenText) ctx.stringPool.PopTempString();
        if (type == kTokenText && pos == name.size()) return out = name, true;
        if (type == kTokenArray)
            if (Page* chain = ctx.scratch.PopPointer()) ctx.scratch.cells.FreePageChain(chain);
    }
    const char quote = name.find('\'') == std::string::npos  ? '\''
                       : name.find('"') == std::string::npos ? '"'
                                                             : 0;
    if (!quote) return false; // no quoting can hold it
    out = quote + name + quote;
    return true;
}

namespace {

// A qualifier naming a worksheet of another open workbook through its file ("[A.vln]\\S1"):
// the file part stays as written, the path follows the change when the worksheet lies in
// the changed subtree.
bool NewExternalName(CEvalContext& ctx, std::string_view name, const CPaths& paths,
                     std::string& out) {
    const size_t close = name.find(']');
    const CWorksheet* ws =
        close == std::string_view::npos ? nullptr : FindOpenExternalWorksheet(name);
    if (!ws || !paths.Changes(ws)) return false;
    const std::string_view rest = name.substr(close + 1);
    std::string wanted = paths.After(*ws);
    // When the qualifier's path has no backslash after the bracket, the new path drops its first
    // character too, so the spelling keeps the form it had.
    if (rest.empty() || rest.front() != '\\') wanted.erase(0, 1);
    // The same path up to case needs no rewrite.
    if (EqualNoCase(wanted, rest)) return false;
    // The bracketed file part is kept exactly as written and joined to the new path before it is
    // quoted.
    return WrittenQualifierName(ctx, std::string(name.substr(0, close + 1)) + wanted, out);
}

// The name a qualifier of `sheet` must be written with after the change, when it differs.
bool NewName(CEvalContext& ctx, std::string_view name, const CWorksheet& sheet, const CPaths& paths,
             std::string& out) {
    name = Trim(name);
    if (!name.empty() && name.front() == '[') return NewExternalName(ctx, name, paths, out);
    if (name.empty()) return false;
    CTreeItem* item = nullptr;
    // Each pair of worksheet store and name is resolved once between ctx.qualifiers.Begin and End.
    // A name that finds no item is noted as well, so later formulas skip the path search.
    if (!ctx.qualifiers.Find(&sheet.cells, name, item)) {
        std::string path;
        // A name without a leading backslash is relative: it is looked up inside the folder of the
        // formula's own worksheet.
        if (name.front() != '\\') path = PathOf(sheet, true);
        path.append(name);
        item = FindNodeByPath(ctx, path);
        ctx.qualifiers.Note(&sheet.cells, name, item);
    }
    // The qualifier changes when the item it names moves, and also when the formula's worksheet
    // moves, since a relative name then reads from another folder.
    if (!item || !(paths.Changes(item) || paths.Changes(&sheet))) return false;
    std::string wanted = paths.After(*item);
    if (name.front() != '\\') {
        // Kept relative while the item stays below the formula's folder.
        const std::string folder = paths.FolderAfter(sheet);
        if (wanted.size() > folder.size() &&
            EqualNoCase(std::string_view(wanted).substr(0, folder.size()), folder))
            wanted.erase(0, folder.size());
    }
    if (EqualNoCase(wanted, name)) return false;
    return WrittenQualifierName(ctx, wanted, out);
}

} // namespace

TreePathChange RenamePathChange(const CTreeItem& item, std::string_view name) {
    // The renamed item keeps its folder; only the last part of its path changes.
    return {&item, PathOf(item, true) + std::string(name)};
}

TreePathChange MovePathChange(const CTreeItem& item, const CTreeItem* target) {
    std::string folder = "\\";
    // With no target the item goes to the root. Onto a folder it goes inside that folder; onto a
    // worksheet it joins that worksheet's folder.
    if (target) folder = target->IsFolder() ? PathOf(*target, false) + "\\" : PathOf(*target, true);
    return {&item, folder + item.name};
}

void RewriteQualifierPaths(CEvalContext& ctx, std::string_view text, uint16_t column, uint32_t row,
                           const CWorksheet& sheet, const TreePathChange& change,
                           std::string& out) {
    const CPaths paths(change);
    ctx.BeginFormula(column, row);
    out.clear();
    size_t pos = 0;
    uint16_t previous = 0;
    size_t nameAt = 0; // where the latest text token starts in `out`
    std::string name, written;
    for (;;) {
        // Blanks between tokens are copied unchanged, so only qualifier names alter the text.
        const size_t start = SkipBlanks(text, pos);
        out.append(text.substr(pos, start - pos));
        pos = start;
        FormulaToken token;
        const uint16_t type = ReadFormulaToken(ctx, text, pos, token, InternalSyntax());
        // A token that cannot be read, or the end of the text, stops the loop; whatever is left is
        // copied as written afterwards.
        if (type == 0 || type == kTokenEnd) break;
        if (type == kTokenText) name = ctx.stringPool.PopTempString();
        if (type == kTokenArray)
            if (Page* chain = ctx.scratch.PopPointer()) ctx.scratch.cells.FreePageChain(chain);
        // nameAt is taken before the text token is copied, so replacing from there to the end
        // swaps exactly that token once a qualifier turns up after it.
        if (type == kTokenText) nameAt = out.size();
        // A worksheet name is only a text token followed directly by a qualifier token.
        if (type == kTokenQualifier && previous == kTokenText &&
            NewName(ctx, name, sheet, paths, written))
            out.replace(nameAt, std::string::npos, written);
        out.append(text.substr(start, pos - start));
        previous = type;
    }
    out.append(text.substr(pos));
    ctx.BeginFormula(column, row);
}

void PlanTreePathChange(CEvalContext& ctx, const CWorkbook& workbook, const TreePathChange& change,
                        FormulaPlan& plan) {
    std::string text;
    ctx.qualifiers.Begin();
    for (CTreeItem* item = workbook.tree.first; item; item = item->next) {
        CWorksheet* ws = AsWorksheet(item);
        if (!ws) continue;
        SheetTexts sheet{ws, {}};
        CellCursor cursor{kAdvance, ws->cells.FirstPage(), 0};
        while (const uint8_t* r = NextCellRecord(cursor)) {
            if (!cell::IsFormula(r)) continue;
            const std::string_view formula = cell::Formula(r);
            // A formula without '!' holds no qualifier and is skipped unread.
            if (formula.find('!') == std::string_view::npos) continue;
            RewriteQualifierPaths(ctx, formula, cell::Column(r), cell::Row(r), *ws, change, text);
            if (text != formula) sheet.texts.push_back({cell::Column(r), cell::Row(r), text});
        }
        ForEachSeries(*ws, [&](uint32_t place, std::string_view formula) {
            // Series formulas have no cell of their own, so they are read as if they stood at
            // column 0, row 0.
            RewriteQualifierPaths(ctx, formula, 0, 0, *ws, change, text);
            if (text != formula) sheet.texts.push_back({kSeriesColumn, place, text});
        });
        if (!sheet.texts.empty()) plan.push_back(std::move(sheet));
    }
    // The formulas a waiting Cut took are rewritten as if read from the Cut's worksheet.
    if (const CWorksheet* cut = workbook.cutPlace.sheet)
        PlanCutRewrite(
            workbook,
            [&](std::string_view formula, uint16_t column, uint32_t row, std::string& out) {
                RewriteQualifierPaths(ctx, formula, column, row, *cut, change, out);
                return true;
            },
            plan);
    ctx.qualifiers.End();
}

} // namespace vl
