/*
 * Keeps the per-formula temporaries of evaluation. A string pool pushes and pops texts in step
 * with text values on the value stack. A scratch store holds the page chains of temporary arrays
 * in the same last-in-first-out order. BeginFormula empties both before each formula, and
 * ReleaseTemporaries walks value-stack entries from the top down, so that each pop meets the
 * temporary that belongs to it.
 */
#include "formula/evalcontext.h"

#include "formula/functable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vl {

namespace {

// What PopTempString gives when the pool holds no string; as a static array, its view stays valid.
constexpr char kEmptyText[] = "";

} // namespace

StringPool::StringPool() {
    // Allocated with nothrow: on failure capacity stays 0, and the first push allocates through
    // Reserve instead.
    characters.reset(new (std::nothrow) char[kPoolStartCharacters]);
    if (characters) capacity = kPoolStartCharacters;
    ResetStringStack();
}

// Grows the characters to hold `needed`; a text that lay in the old characters is moved
// along with them.
bool StringPool::Reserve(uint64_t needed, std::string_view& text) {
    if (needed <= capacity) return true;
    // Doubling keeps pushes cheap over time: capacity 1000 with 1500 needed grows to 2000, capped
    // at kPoolMostCharacters; a need above the cap fails.
    uint64_t grown = std::max<uint64_t>(needed, uint64_t(capacity) * 2);
    grown = std::min<uint64_t>(grown, kPoolMostCharacters);
    if (grown < needed) return false;
    std::unique_ptr<char[]> more(new (std::nothrow) char[grown]);
    if (!more) return false;
    const char* old = characters.get();
    uint32_t used = count ? offsets[count] : 0;
    // Copies the whole old buffer, not just the live strings, so a string popped before this push
    // still reads the same at its old offset.
    uint32_t kept = old ? std::max<uint32_t>(used, uint32_t(capacity)) : 0;
    if (kept) std::memcpy(more.get(), old, kept);
    // The text may lie in the old buffer, which is freed by the move below, so its view is moved
    // to the same offset in the new one.
    if (old && text.data() >= old && text.data() < old + capacity)
        text = {more.get() + (text.data() - old), text.size()};
    characters = std::move(more);
    capacity = uint32_t(grown);
    return true;
}

bool StringPool::PushString(std::string_view text) {
    if (count >= kPoolStrings || text.size() > kMaxTextValue) return false;
    uint32_t start = offsets[count];
    if (!Reserve(uint64_t(start) + text.size() + 1, text)) return false;
    char* at = characters.get() + start;
    // memmove, because a popped string of the pool may overlap its new place; when it already sits
    // there, nothing moves.
    if (!text.empty() && text.data() != at) std::memmove(at, text.data(), text.size());
    at[text.size()] = '\0';
    // Each string's span counts its NUL: pushing "ab" at offset 0 sets offsets[1] to 3.
    offsets[count + 1] = uint32_t(start + text.size() + 1);
    ++count;
    return true;
}

void StringPool::ResetStringStack() {
    count = 0;
    offsets[0] = 0;
    emptyText = kEmptyText;
}

std::string_view StringPool::PopTempString() {
    if (count == 0) return emptyText;
    // The length leaves out the NUL; the characters stay in place until a later push overwrites
    // them.
    --count;
    return {characters.get() + offsets[count],
            std::size_t(offsets[count + 1] - offsets[count] - 1)};
}

ScratchStore::~ScratchStore() {
    ReleaseArrays();
}

bool ScratchStore::PushPointer(Page* firstPage) {
    if (arrayCount >= kMaxTempArrays) return false;
    arrays[arrayCount++] = firstPage;
    return true;
}

Page* ScratchStore::PopPointer() {
    if (arrayCount == 0) return nullptr;
    return arrays[--arrayCount];
}

void ScratchStore::ReleaseArrays() {
    while (arrayCount > 0) {
        Page* chain = PopPointer();
        if (chain) cells.FreePageChain(chain);
    }
}

void FreeTempRanges(ScratchStore& store) {
    store.ReleaseArrays();
    // Arrays go first, so their chains are back in the store before FreeAll hands every page to
    // the heap.
    store.cells.FreeAll();
}

void InitTempStore(ScratchStore& store) {
    FreeTempRanges(store);
}

CEvalContext::CEvalContext() {
    static constexpr uint8_t kPrecedence[kLastOperator + 1] = {0, 1, 1, 1, 1, 1, 1, 2, 2,
                                                               2, 3, 3, 4, 5, 5, 6, 6, 7};
    std::memcpy(precedence, kPrecedence, sizeof precedence);
    SortFunctionTable();
}

void CEvalContext::BeginFormula(uint16_t column, uint32_t row) {
    baseColumn = column;
    baseRow = row;
    rangeComputed = false;
    valueCount = 0;
    operatorCount = 0;
    status = 0;
    stringPool.ResetStringStack();
    scratch.ReleaseArrays();
}

void ReleaseTemporaries(CEvalContext& ctx, uint16_t index, uint16_t count) {
    // Walks down from index, stopping before slot 0 or outside the stack. Each array or text entry
    // pops the newest scratch chain or pool string, which is its own because both are pushed in
    // value-stack order. For example, index 5 and count 3 visit slots 5, 4 and 3.
    for (uint16_t k = 0; k < count && index - k > 0 && index - k < kStackSlots; ++k) {
        const FormulaToken& entry = ctx.values[index - k];
        if (entry.type == kTokenArray) {
            Page* chain = ctx.scratch.PopPointer();
            if (chain) ctx.scratch.cells.FreePageChain(chain);
        } else if (entry.type == kTokenText) {
            ctx.stringPool.PopTempString();
        }
    }
}

} // namespace vl
