#include "PatchDiff.h"

#include "patch/PatchPlaces.h"
#include "patch/PatchValue.h"
#include "patch/RosterColumns.h"
#include "roster/NameText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace RosterColumns;

namespace {

// A run of officers of one roster, by their keys (equal keys: equal records, or equal names).
using Keys = std::vector<qint32>;

// The pairs of the longest common subsequence of a[aFrom, aTo) and b[bFrom, bTo), appended in
// order. Among equally long ones, the one that pairs the earliest officers of a: walking the
// table of the suffixes' lengths from the start, a pair is taken wherever the two match, and an
// officer of b passed over wherever that keeps the length. A few edits scattered over a whole
// scenario leave a table of its size: a bit per cell keeps it to microseconds.
void commonSubsequence(const Keys &a, qsizetype aFrom, qsizetype aTo, const Keys &b,
    qsizetype bFrom, qsizetype bTo, std::vector<std::pair<qsizetype, qsizetype>> &pairs)
{
    // The officers at the start that match need no table: the walk takes them first.
    while (aFrom < aTo && bFrom < bTo && a[std::size_t(aFrom)] == b[std::size_t(bFrom)])
        pairs.emplace_back(aFrom++, bFrom++);
    const auto n = std::size_t(aTo - aFrom);
    const auto m = std::size_t(bTo - bFrom);
    if (n == 0 || m == 0)
        return;
    const qint32 *const aKeys = a.data() + aFrom;
    const qint32 *const bKeys = b.data() + bFrom;
    // The table of the suffixes' lengths, held a bit per cell (Hyyro's bit-parallel form, run on
    // both runs reversed): bit m-1-j of row n-i is clear where length[i][j] exceeds
    // length[i][j+1]. A scenario's 999 officers make 16 words a row.
    const std::size_t words = (m + 63) / 64;
    // Where b holds each key, as lists through next in increasing order: keys are small (KeyOf
    // counts from 0), and most are held once. A row is the row before it but where the key's
    // bits are and where their carry runs: only those words are worked out.
    qint32 keyCount = 0;
    for (std::size_t j = 0; j < m; ++j)
        keyCount = std::max(keyCount, bKeys[j] + 1);
    std::vector<qint32> first(std::size_t(keyCount), -1);
    std::vector<qint32> next(m, -1);
    for (std::size_t j = m; j-- > 0;) {
        auto &head = first[std::size_t(bKeys[m - 1 - j])];
        next[j] = head;
        head = qint32(j);
    }
    std::vector<quint64> rows((n + 1) * words, ~quint64(0));
    for (std::size_t r = 1; r <= n; ++r) {
        const quint64 *const previous = rows.data() + (r - 1) * words;
        quint64 *const row = rows.data() + r * words;
        std::copy(previous, previous + words, row);
        const qint32 key = aKeys[n - r];
        if (key < 0 || key >= keyCount)
            continue;
        qint32 j = first[std::size_t(key)];
        if (j < 0)
            continue;
        quint64 carry = 0;
        for (std::size_t w = std::size_t(j) / 64; w < words;) {
            quint64 mask = 0;
            for (; j >= 0 && std::size_t(j) / 64 == w; j = next[std::size_t(j)])
                mask |= quint64(1) << (std::size_t(j) % 64);
            if (mask == 0 && carry == 0) {
                if (j < 0)
                    break;
                w = std::size_t(j) / 64;
                continue;
            }
            const quint64 v = previous[w];
            const quint64 u = v & mask;
            const quint64 sum = v + u + carry;
            carry = (sum < v || (carry && sum == v)) ? 1 : 0;
            row[w] = sum | (v & ~u);
            ++w;
        }
    }
    // Whether length[i][j + 1] == length[i][j].
    const auto keepsLength = [&](std::size_t i, std::size_t j) {
        const std::size_t bit = m - 1 - j;
        return (rows[(n - i) * words + bit / 64] >> (bit % 64)) & 1;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n && j < m) {
        if (aKeys[i] == bKeys[j]) {
            pairs.emplace_back(aFrom + qsizetype(i), bFrom + qsizetype(j));
            ++i;
            ++j;
        } else if (keepsLength(i, j)) {
            ++j;
        } else {
            ++i;
        }
    }
}

// Keys for values: equal values get equal keys.
template<typename Value>
class KeyOf
{
public:
    qint32 operator()(const Value &value)
    {
        const auto found = m_keys.constFind(value);
        if (found != m_keys.constEnd())
            return *found;
        const auto key = qint32(m_keys.size());
        m_keys.insert(value, key);
        return key;
    }

private:
    QHash<Value, qint32> m_keys;
};

// Keys for records: equal records get equal keys. The records of two scenarios are hashed a
// word at a time into a table of their own, at most half full: a general hash of 70 bytes costs
// more than the rest of pairing them.
class RecordKeys
{
public:
    explicit RecordKeys(qsizetype count)
    {
        std::size_t size = 16;
        while (size < 2 * std::size_t(count))
            size *= 2;
        m_slots.assign(size, -1);
        m_records.reserve(std::size_t(count));
    }

    // The records are kept by address: they must outlive the keys.
    qint32 operator()(const RecordBytes &bytes)
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hashOf(bytes) & mask;; at = (at + 1) & mask) {
            const qint32 key = m_slots[at];
            if (key < 0) {
                // Never full: a table of size for twice the records it is made for.
                Q_ASSERT(m_records.size() < m_slots.size() / 2);
                m_slots[at] = qint32(m_records.size());
                m_records.push_back(&bytes);
                return m_slots[at];
            }
            if (*m_records[std::size_t(key)] == bytes)
                return key;
        }
    }

private:
    static std::size_t hashOf(const RecordBytes &bytes)
    {
        static_assert(std::tuple_size_v<RecordBytes> >= 8, "a record is hashed in words");
        quint64 hash = 0;
        std::size_t k = 0;
        for (; k + 8 <= bytes.size(); k += 8) {
            quint64 word;
            std::memcpy(&word, bytes.data() + k, 8);
            hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
        }
        // The last bytes as one word that overlaps the one before: the same for equal records.
        if (k < bytes.size()) {
            quint64 word;
            std::memcpy(&word, bytes.data() + bytes.size() - 8, 8);
            hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
        }
        return std::size_t(hash ^ (hash >> 29));
    }

    std::vector<qint32> m_slots;
    std::vector<const RecordBytes *> m_records;
};

QString nameKey(const NameData &name)
{
    return surnameText(name) + u'\n' + givenNameText(name);
}

// The officers of a scenario as their bytes.
std::vector<RecordBytes> bytesOfAll(const ScenarioData &scenario)
{
    std::vector<RecordBytes> all;
    all.reserve(std::size_t(scenario.NameData.size()));
    for (qsizetype i = 0; i < scenario.NameData.size(); ++i)
        all.push_back(bytesOf(officerAt(scenario, i)));
    return all;
}

ScenarioPairing pairBytes(const ScenarioData &before, const ScenarioData &after,
    const std::vector<RecordBytes> &oldBytes, const std::vector<RecordBytes> &newBytes)
{
    const qsizetype n = before.NameData.size();
    const qsizetype m = after.NameData.size();
    ScenarioPairing pairing {QList<qsizetype>(m, -1), QList<qsizetype>(n, -1), QList<bool>(m)};

    RecordKeys recordKey(n + m);
    Keys a(static_cast<std::size_t>(n));
    Keys b(static_cast<std::size_t>(m));
    for (qsizetype i = 0; i < n; ++i)
        a[std::size_t(i)] = recordKey(oldBytes[std::size_t(i)]);
    for (qsizetype j = 0; j < m; ++j)
        b[std::size_t(j)] = recordKey(newBytes[std::size_t(j)]);

    // The officers at the end that match are paired without the table when none of their records
    // stands anywhere before them: then no pair of the subsequence can reach across.
    qsizetype suffix = 0;
    while (suffix < n && suffix < m
        && a[std::size_t(n - 1 - suffix)] == b[std::size_t(m - 1 - suffix)])
        ++suffix;
    if (suffix > 0) {
        QSet<qint32> ending;
        for (qsizetype k = n - suffix; k < n; ++k)
            ending.insert(a[std::size_t(k)]);
        bool apart = true;
        for (qsizetype i = 0; i < n - suffix && apart; ++i)
            apart = !ending.contains(a[std::size_t(i)]);
        for (qsizetype j = 0; j < m - suffix && apart; ++j)
            apart = !ending.contains(b[std::size_t(j)]);
        if (!apart)
            suffix = 0;
    }
    std::vector<std::pair<qsizetype, qsizetype>> same;
    commonSubsequence(a, 0, n - suffix, b, 0, m - suffix, same);
    for (qsizetype k = 0; k < suffix; ++k)
        same.emplace_back(n - suffix + k, m - suffix + k);

    const auto pair = [&](qsizetype i, qsizetype j) {
        pairing.newOf[i] = j;
        pairing.oldOf[j] = i;
    };
    // The gaps between the pairs: officers paired by name, then by place, in order.
    // Names are read only for the officers of gaps, each once.
    KeyOf<QString> nameKeys;
    Keys names(static_cast<std::size_t>(n), -1);
    Keys newNames(static_cast<std::size_t>(m), -1);
    qsizetype i0 = 0;
    qsizetype j0 = 0;
    const auto fillGap = [&](qsizetype i1, qsizetype j1) {
        if (i1 <= i0 || j1 <= j0)
            return;
        for (qsizetype i = i0; i < i1; ++i)
            names[std::size_t(i)] = nameKeys(nameKey(before.NameData.at(i)));
        for (qsizetype j = j0; j < j1; ++j)
            newNames[std::size_t(j)] = nameKeys(nameKey(after.NameData.at(j)));
        std::vector<std::pair<qsizetype, qsizetype>> named;
        commonSubsequence(names, i0, i1, newNames, j0, j1, named);
        // Among pairings by name as long as the longest, the one by place: officers of one name
        // (several just registered) paired at their places, not shifted by one, which would show
        // every one of them changed and one added and one deleted.
        qsizetype samePlaceNames = 0;
        for (qsizetype k = 0; i0 + k < i1 && j0 + k < j1; ++k)
            samePlaceNames += names[std::size_t(i0 + k)] == newNames[std::size_t(j0 + k)] ? 1 : 0;
        if (samePlaceNames >= qsizetype(named.size()))
            named.clear();
        named.emplace_back(i1, j1);
        qsizetype i = i0;
        qsizetype j = j0;
        for (const auto &[ni, nj] : named) {
            for (; i < ni && j < nj; ++i, ++j)
                pair(i, j);
            if (ni < i1)
                pair(ni, nj);
            i = ni + 1;
            j = nj + 1;
        }
    };
    for (const auto &[i, j] : same) {
        fillGap(i, j);
        pair(i, j);
        i0 = i + 1;
        j0 = j + 1;
    }
    fillGap(n, m);

    // An officer paired in a gap (by name or by place, its records changed) whose new records
    // are those of an officer otherwise deleted is that officer moved, and the one it was paired
    // with is deleted; the same for the old records of one otherwise added. Pairing them by place
    // instead would make a patch that renames one officer into another and deletes the other,
    // which a roster holding both cannot tell apart from one where it is done.
    const auto unpairedOf = [](const Keys &keys, const QList<qsizetype> &partner) {
        QHash<qint32, QList<qsizetype>> unpaired;
        for (qsizetype k = 0; k < partner.size(); ++k) {
            if (partner[k] < 0)
                unpaired[keys[std::size_t(k)]].append(k);
        }
        return unpaired;
    };
    QHash<qint32, QList<qsizetype>> deletedNow = unpairedOf(a, pairing.newOf);
    for (qsizetype j = 0; j < m && !deletedNow.isEmpty(); ++j) {
        const qsizetype i = pairing.oldOf[j];
        if (i < 0 || a[std::size_t(i)] == b[std::size_t(j)])
            continue;
        const auto found = deletedNow.find(b[std::size_t(j)]);
        if (found == deletedNow.end() || found->isEmpty())
            continue;
        pairing.newOf[i] = -1;
        pair(found->takeFirst(), j);
        pairing.moved[j] = true;
    }
    QHash<qint32, QList<qsizetype>> addedNow = unpairedOf(b, pairing.oldOf);
    for (qsizetype i = 0; i < n && !addedNow.isEmpty(); ++i) {
        const qsizetype j = pairing.newOf[i];
        if (j < 0 || pairing.moved[j] || a[std::size_t(i)] == b[std::size_t(j)])
            continue;
        const auto found = addedNow.find(a[std::size_t(i)]);
        if (found == addedNow.end() || found->isEmpty())
            continue;
        pairing.oldOf[j] = -1;
        const qsizetype k = found->takeFirst();
        pair(i, k);
        pairing.moved[k] = true;
    }

    // A deleted and an added officer with the same records: one that moved.
    QHash<qint32, QList<qsizetype>> deleted;
    for (qsizetype i = 0; i < n; ++i) {
        if (pairing.newOf[i] < 0)
            deleted[a[std::size_t(i)]].append(i);
    }
    if (!deleted.isEmpty()) {
        QHash<qint32, qsizetype> taken;
        for (qsizetype j = 0; j < m; ++j) {
            if (pairing.oldOf[j] >= 0)
                continue;
            const auto found = deleted.constFind(b[std::size_t(j)]);
            if (found == deleted.constEnd())
                continue;
            qsizetype &next = taken[b[std::size_t(j)]];
            if (next >= found->size())
                continue;
            pair(found->at(next++), j);
            pairing.moved[j] = true;
        }
    }
    return pairing;
}

PatchName nameOf(const NameData &name)
{
    return {surnameText(name), givenNameText(name)};
}

PatchName previousName(const ScenarioData &scenario, qsizetype index)
{
    return index > 0 ? nameOf(scenario.NameData.at(index - 1)) : PatchName();
}

// The items in which two officers differ: the columns, each hidden byte of the hidden column apart.
QList<PatchItem> differingItems(const RecordBytes &a, const RecordBytes &b)
{
    QList<PatchItem> items;
    for (const qsizetype c : differingColumns(a, b)) {
        if (columns().at(c).kind != ColumnKind::Hidden) {
            items.append({qint16(c), -1});
            continue;
        }
        for (const quint8 k : hiddenOffsets) {
            if ((a[k] ^ b[k]) & ~shownBits[k])
                items.append({-1, qint16(k)});
        }
    }
    return items;
}

void addWhole(PatchOfficer &officer, const OfficerDetail &records, bool before)
{
    for (const PatchItem &item : PatchValue::wholeOfficerItems()) {
        const QString text = PatchValue::textOf(item, records);
        officer.cells.append(
            before ? PatchCell {item, text, {}, 0} : PatchCell {item, {}, text, 0});
    }
}

// The officers of a scenario's patch, for a pairing.
QList<PatchOfficer> scenarioOfficers(qsizetype s, const ScenarioData &before,
    const ScenarioData &after, const std::vector<RecordBytes> &oldBytes,
    const std::vector<RecordBytes> &newBytes, const ScenarioPairing &pairing)
{
    QList<PatchOfficer> officers;
    const qsizetype n = before.NameData.size();
    const qsizetype m = after.NameData.size();
    const auto append = [&](PatchOfficer officer) {
        officer.scenario = s;
        officers.append(std::move(officer));
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        // An officer of OLD that is not the next of NEW in order: deleted, or moved from here.
        if (i < n && (pairing.newOf[i] < 0 || pairing.moved[pairing.newOf[i]])) {
            PatchOfficer officer;
            officer.oldIndex = i;
            officer.oldName = nameOf(before.NameData.at(i));
            officer.previousOld = previousName(before, i);
            const qsizetype to = pairing.newOf[i];
            if (to < 0) {
                officer.action = PatchAction::Delete;
                addWhole(officer, officerAt(before, i), true);
            } else {
                officer.action = PatchAction::Move;
                officer.newIndex = to;
                officer.previousNew = previousName(after, to);
                officer.cells.append(PatchCell {});
            }
            append(std::move(officer));
            ++i;
            continue;
        }
        if (j < m && (pairing.oldOf[j] < 0 || pairing.moved[j])) {
            if (pairing.oldOf[j] < 0) {
                PatchOfficer officer;
                officer.action = PatchAction::Add;
                officer.newIndex = j;
                officer.previousNew = previousName(after, j);
                addWhole(officer, officerAt(after, j), false);
                append(std::move(officer));
            }
            ++j;
            continue;
        }
        // Paired in order: changed where the records differ.
        if (oldBytes[std::size_t(i)] != newBytes[std::size_t(j)]) {
            PatchOfficer officer;
            officer.action = PatchAction::Change;
            officer.oldIndex = i;
            officer.oldName = nameOf(before.NameData.at(i));
            const OfficerDetail from = officerAt(before, i);
            const OfficerDetail to = officerAt(after, j);
            for (const PatchItem &item :
                differingItems(oldBytes[std::size_t(i)], newBytes[std::size_t(j)]))
                officer.cells.append(
                    {item, PatchValue::textOf(item, from), PatchValue::textOf(item, to), 0});
            append(std::move(officer));
        }
        ++i;
        ++j;
    }
    return officers;
}

// Whether a roster stands exactly as the patch's other roster would: then the patch cannot tell
// the two apart.
bool standsAsOther(const ScenarioData &roster, qsizetype s, const QList<PatchOfficer> &officers,
    const QList<qsizetype> &places, PatchPlaces::Side side)
{
    const auto holds = [&](qsizetype o, const OfficerDetail &records, PatchPlaces::Side held) {
        for (const PatchCell &cell : officers.at(o).cells) {
            const QString &value = held == PatchPlaces::Side::Before ? cell.before : cell.after;
            if (!cell.item.isMove() && PatchValue::textOf(cell.item, records) != value)
                return false;
        }
        return true;
    };
    const auto absent = [&](qsizetype o) {
        const PatchOfficer &officer = officers.at(o);
        for (qsizetype i = 0; i < roster.NameData.size(); ++i) {
            if (officer.action == PatchAction::Add
                    ? holds(o, roster.officer(i), PatchPlaces::Side::After)
                    : PatchPlaces::bearsName(roster, i, officer.oldName))
                return false;
        }
        return true;
    };
    return PatchPlaces::standsAs(roster, s, officers, places, side, holds, absent);
}

void diffScenario(qsizetype s, const ScenarioData &before, const ScenarioData &after, Patch &patch)
{
    const std::vector<RecordBytes> oldBytes = bytesOfAll(before);
    const std::vector<RecordBytes> newBytes = bytesOfAll(after);
    ScenarioPairing pairing = pairBytes(before, after, oldBytes, newBytes);
    QList<PatchOfficer> officers = scenarioOfficers(s, before, after, oldBytes, newBytes, pairing);
    // A move carries names only: where officers of one name change places so that OLD still
    // stands as NEW would by their names (or NEW as OLD), the moved officers are deleted and
    // added instead, whose values tell them apart.
    if (pairing.moved.contains(true)) {
        const QList<qsizetype> places = PatchPlaces::placesAfter(officers);
        if (standsAsOther(before, s, officers, places, PatchPlaces::Side::After)
            || standsAsOther(after, s, officers, places, PatchPlaces::Side::Before)) {
            for (qsizetype j = 0; j < pairing.moved.size(); ++j) {
                if (!pairing.moved.at(j))
                    continue;
                pairing.newOf[pairing.oldOf.at(j)] = -1;
                pairing.oldOf[j] = -1;
                pairing.moved[j] = false;
            }
            officers = scenarioOfficers(s, before, after, oldBytes, newBytes, pairing);
        }
    }
    for (PatchOfficer &officer : officers) {
        officer.ordinal = patch.officers.size() + 1;
        patch.officers.append(std::move(officer));
    }
}

} // namespace

ScenarioPairing pairOfficers(const ScenarioData &before, const ScenarioData &after)
{
    return pairBytes(before, after, bytesOfAll(before), bytesOfAll(after));
}

PatchCounts countsOf(const Patch &patch)
{
    PatchCounts counts;
    for (const PatchOfficer &officer : patch.officers) {
        switch (officer.action) {
        case PatchAction::Change:
            ++counts.changed;
            counts.cells += officer.cells.size();
            break;
        case PatchAction::Add:
            ++counts.added;
            break;
        case PatchAction::Delete:
            ++counts.deleted;
            break;
        case PatchAction::Move:
            ++counts.moved;
            break;
        }
    }
    return counts;
}

std::variant<Patch, QString> diffPatch(
    const QList<ScenarioData> &before, const QList<ScenarioData> &after)
{
    if (before.size() != after.size())
        return QStringLiteral("シナリオの数が違います（変更前 %1 個、変更後 %2 個）。シナリオの数"
                              "が同じアーカイブでなければ差分は作れません。")
            .arg(before.size())
            .arg(after.size());
    Patch patch;
    for (qsizetype s = 0; s < before.size(); ++s)
        diffScenario(s, before.at(s), after.at(s), patch);
    return patch;
}
