// The chunked line index against a plain vector, through inserts and removals of every size.
#include "editor/core/LineIndex.h"

#include <gtest/gtest.h>

#include <random>

using namespace editor;

namespace {

LineNode* NewLine(int n)
{
    // Each node's text is its serial number, so every node is a distinct object.
    return new LineNode(LineText::FromString(QString::number(n)));
}

void ExpectSame(const LineIndex& index, const std::vector<LineNode*>& model)
{
    // Line numbers are 1-based. The stride of 1 + size / 97 probes about 97 spread positions
    // however long the list is, both by number (At) and by node (NumberOf, Next, Prev).
    ASSERT_TRUE(index.CheckConsistency());
    ASSERT_EQ(index.Count(), int(model.size()));
    if (model.empty()) {
        EXPECT_EQ(index.First(), nullptr);
        return;
    }
    EXPECT_EQ(index.First(), model.front());
    EXPECT_EQ(index.Last(), model.back());
    // Probe a spread of positions both ways.
    for (size_t i = 0; i < model.size(); i += 1 + model.size() / 97) {
        EXPECT_EQ(index.At(int(i) + 1), model[i]);
        EXPECT_EQ(index.NumberOf(model[i]), int(i) + 1);
        EXPECT_EQ(index.Next(model[i]), i + 1 < model.size() ? model[i + 1] : nullptr);
        EXPECT_EQ(index.Prev(model[i]), i > 0 ? model[i - 1] : nullptr);
    }
    // Number 0 and the number one past the last line must both give no node.
    EXPECT_EQ(index.At(0), nullptr);
    EXPECT_EQ(index.At(int(model.size()) + 1), nullptr);
}

} // namespace

TEST(LineIndex, MatchesAVectorThroughRandomEdits)
{
    // A fixed seed makes every run take the same edits, so a failure repeats.
    std::mt19937 random(13);
    LineIndex index;
    std::vector<LineNode*> model;
    int serial = 0;
    for (int round = 0; round < 400; ++round) {
        const int op = int(random() % 4);
        // op 0 inserts one line, op 1 up to 3000, op 2 removes one line, and op 3 a run of up to
        // 2501; with fewer than three lines it always inserts.
        if (op < 2 || model.size() < 3) {
            // Insert a run of 1 to 3000 lines anywhere.
            const int count = op == 0 ? 1 : 1 + int(random() % 3000);
            const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
            LineChain chain;
            std::vector<LineNode*> fresh;
            for (int i = 0; i < count; ++i) {
                fresh.push_back(NewLine(serial++));
                chain.Append(fresh.back());
            }
            // A null anchor puts the chain at the front, matching an insert at vector index 0.
            index.InsertAfter(at == 0 ? nullptr : model[at - 1], std::move(chain));
            model.insert(model.begin() + std::ptrdiff_t(at), fresh.begin(), fresh.end());
        } else {
            const size_t first = random() % model.size();
            // The range end is clamped to the last line, so a removal never runs past the end.
            const size_t last = std::min(model.size() - 1, first + (op == 2 ? 0 : random() % 2500));
            LineChain removed = index.Remove(model[first], model[last]);
            ASSERT_EQ(removed.Count(), int(last - first + 1));
            EXPECT_EQ(removed.First(), model[first]);
            // Removed nodes are no longer attached and have number 0 in the index that held them.
            EXPECT_FALSE(removed.First()->IsAttached());
            EXPECT_EQ(index.NumberOf(removed.First()), 0);
            model.erase(model.begin() + std::ptrdiff_t(first), model.begin() + std::ptrdiff_t(last + 1));
        }
        ExpectSame(index, model);
    }
}

TEST(LineIndex, RemovingEverythingLeavesAnEmptyIndexThatTakesLinesAgain)
{
    LineIndex index;
    LineChain chain;
    for (int i = 0; i < 5000; ++i)
        chain.Append(NewLine(i));
    index.InsertAfter(nullptr, std::move(chain));
    // Removing from first to last empties the index, which must then accept a first line again.
    LineChain all = index.Remove(index.First(), index.Last());
    EXPECT_EQ(all.Count(), 5000);
    ExpectSame(index, {});
    LineNode* line = NewLine(1);
    index.InsertAfter(nullptr, line);
    ExpectSame(index, {line});
}

TEST(LineIndex, NodesOfAnotherIndexHaveNoNumber)
{
    LineIndex a, b;
    LineNode* line = NewLine(1);
    a.InsertAfter(nullptr, line);
    // Line numbers belong to one index: the node has number 1 in a and none in b.
    EXPECT_EQ(a.NumberOf(line), 1);
    EXPECT_EQ(b.NumberOf(line), 0);
    EXPECT_EQ(b.Next(line), nullptr);
    // Nor when the other index has a line in the very chunk and slot of its own.
    LineNode* other = NewLine(2);
    // Now b holds a line of its own in the same first chunk and slot, and b must still not take
    // a's node for it.
    b.InsertAfter(nullptr, other);
    EXPECT_FALSE(b.Contains(line));
    EXPECT_EQ(b.NumberOf(line), 0);
    EXPECT_EQ(b.Next(line), nullptr);
    EXPECT_EQ(b.Prev(line), nullptr);
    EXPECT_EQ(a.NumberOf(other), 0);
    EXPECT_EQ(b.NumberOf(other), 1);
}
