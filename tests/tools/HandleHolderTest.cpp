// The holders' ownership rules, with close functions that count instead of closing.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ptl/HTL.h"
#include "tools/Handles.h"

namespace {

// Handles in the order they were closed. There is no lock: the threaded test joins its threads
// before the next round, so only one close per round may write here.
std::vector<HANDLE> g_closed;
std::vector<BOOL> g_checked;
// What CountingClose answers. SetUp puts it back to TRUE, so a test that makes closes fail does
// not affect the next one.
BOOL g_closeResult = TRUE;

BOOL WINAPI CountingClose(HANDLE h) {
    g_closed.push_back(h);
    return g_closeResult;
}

// Takes the result of the close function from the policy, which lets a test see that a close was
// checked and with which answer.
struct RecordingChecker {
    static void Check(BOOL result) { g_checked.push_back(result); }
};

// Like the file policy (no handle is -1) and the process policy (no handle is 0).
typedef PTL::HTL::HandlePolicy<HANDLE, -1, decltype(&CountingClose), &CountingClose, RecordingChecker> MinusOnePolicy;
// Shares the close function and the checker with MinusOnePolicy, so closes made through either
// policy land in the same two lists.
typedef PTL::HTL::HandlePolicy<HANDLE, 0, decltype(&CountingClose), &CountingClose, RecordingChecker> ZeroPolicy;

typedef PTL::HTL::UniqueHandleHolder<MinusOnePolicy> UniqueMinusOne;
typedef PTL::HTL::SharedHandleHolder<MinusOnePolicy> SharedMinusOne;
typedef PTL::HTL::UniqueHandleHolder<ZeroPolicy> UniqueZero;
typedef PTL::HTL::SharedHandleHolder<ZeroPolicy> SharedZero;

// Turns a plain number into a handle value. No real object stands behind it, which is fine because
// CountingClose only records it.
HANDLE H(ULONG_PTR v) { return reinterpret_cast<HANDLE>(v); }

class HandleHolderTest : public testing::Test {
protected:
    void SetUp() override {
        g_closed.clear();
        g_checked.clear();
        g_closeResult = TRUE;
    }
    // Builds the expected close list. Comparing it with g_closed checks the order and the number
    // of closes as well as the values.
    static std::vector<HANDLE> Closed(std::initializer_list<ULONG_PTR> values) {
        std::vector<HANDLE> v;
        for (ULONG_PTR x : values)
            v.push_back(H(x));
        return v;
    }
};

}  // namespace

static_assert(sizeof(UniqueMinusOne) == sizeof(void*), "a single-owner holder is one pointer");
static_assert(sizeof(Tools::FileHandle) == sizeof(void*), "a single-owner holder is one pointer");
static_assert(!std::is_copy_constructible<Tools::FileHandle>::value, "a single owner cannot be copied");
static_assert(std::is_copy_constructible<Tools::SharedRegKeyHandle>::value, "a shared holder can be copied");
// An implicit conversion to bool would fail here too, because bool converts on to int.
static_assert(!std::is_convertible<Tools::FileHandle, int>::value, "no arithmetic on a holder");

TEST_F(HandleHolderTest, NoHandleStatesCloseNothing) {
    {
        UniqueMinusOne invalid(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(invalid.IsValid());
        EXPECT_FALSE(invalid);
        EXPECT_EQ(invalid.Get(), INVALID_HANDLE_VALUE);

        UniqueMinusOne empty(nullptr);  // empty: still reports the policy's invalid value
        EXPECT_FALSE(empty.IsValid());
        EXPECT_EQ(empty.Get(), INVALID_HANDLE_VALUE);

        UniqueZero zero(nullptr);
        EXPECT_FALSE(zero.IsValid());
        EXPECT_EQ(zero.Get(), nullptr);

        SharedMinusOne sharedInvalid(INVALID_HANDLE_VALUE);
        SharedMinusOne sharedEmpty(nullptr);
        // Copying an empty shared holder must work although there is no handle to share; the copy
        // reports the policy's invalid value as well.
        SharedMinusOne copy = sharedEmpty;
        EXPECT_EQ(copy.Get(), INVALID_HANDLE_VALUE);
        SharedZero sharedZero(nullptr);
        EXPECT_FALSE(sharedZero);
    }
    // Checked after the inner block, when the destructors of all the holders above have run.
    EXPECT_TRUE(g_closed.empty());
    EXPECT_TRUE(g_checked.empty());
}

TEST_F(HandleHolderTest, SingleOwnerClosesOnceInItsDestructor) {
    {
        UniqueMinusOne h(H(0x40));
        EXPECT_TRUE(h.IsValid());
        EXPECT_TRUE(h);
        EXPECT_EQ(h.Get(), H(0x40));
        UniqueZero minusOne(INVALID_HANDLE_VALUE);  // -1 is an ordinary value to the zero policy
        EXPECT_TRUE(minusOne.IsValid());
        EXPECT_TRUE(g_closed.empty());
    }
    // Locals are destroyed in reverse order of declaration: minusOne goes first and gives -1, then
    // h gives 0x40.
    EXPECT_EQ(g_closed, Closed({ULONG_PTR(-1), 0x40}));
    EXPECT_EQ(g_checked, std::vector<BOOL>({TRUE, TRUE}));
}

TEST_F(HandleHolderTest, Reset) {
    {
        UniqueMinusOne h(H(0x10));
        // Closing here would leave the holder with a handle that is already closed, and its
        // destructor would close it a second time.
        h.Reset(H(0x10));  // the held value: nothing happens
        EXPECT_TRUE(g_closed.empty());
        EXPECT_EQ(h.Get(), H(0x10));

        h.Reset(H(0x20));  // another handle: the old one closes once
        EXPECT_EQ(g_closed, Closed({0x10}));
        EXPECT_EQ(h.Get(), H(0x20));

        h.Reset(INVALID_HANDLE_VALUE);  // to the invalid value: closes, holds -1
        EXPECT_EQ(g_closed, Closed({0x10, 0x20}));
        EXPECT_EQ(h.Get(), INVALID_HANDLE_VALUE);
        EXPECT_FALSE(h.IsValid());

        h.Reset(INVALID_HANDLE_VALUE);
        // A null counts as empty to the holder, even though MinusOnePolicy::Close itself would
        // close 0. The final list therefore has no 0 in it.
        h.Reset(nullptr);  // empty again
        EXPECT_EQ(h.Get(), INVALID_HANDLE_VALUE);
        h.Reset(H(0x30));
    }
    // Only 0x30 is added by the destructor; the resets to -1 and to null left no entries.
    EXPECT_EQ(g_closed, Closed({0x10, 0x20, 0x30}));
}

TEST_F(HandleHolderTest, SharedClosesOnceWhenTheLastCopyGoes) {
    // Three copies released in each order: one close, at the last release.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    // Each order starts with an empty list, so the single expected close belongs to that order
    // alone.
    for (const auto& order : orders) {
        g_closed.clear();
        // Held through pointers so that each copy can be destroyed at a chosen moment instead of
        // at the end of the scope.
        std::unique_ptr<SharedZero> copies[3];
        copies[0].reset(new SharedZero(H(0x50)));
        copies[1].reset(new SharedZero(*copies[0]));
        // A copy made from a copy must join the same share count as the first holder; a count of
        // its own would give a second close.
        copies[2].reset(new SharedZero(*copies[1]));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(copies[i]->Get(), H(0x50));
            EXPECT_TRUE(copies[i]->IsValid());
        }
        copies[order[0]].reset();
        copies[order[1]].reset();
        // Two of the three copies are gone and the handle must still be open for the last one.
        EXPECT_TRUE(g_closed.empty());
        copies[order[2]].reset();
        EXPECT_EQ(g_closed, Closed({0x50}));
    }
}

TEST_F(HandleHolderTest, SharedCopyAssignmentReleasesTheOldShare) {
    SharedZero a(H(0x1)), b(H(0x2));
    // 0x1 now has two owners and is not closed by the assignment. The check below runs while both
    // are alive, so it sees 0x2 alone.
    b = a;  // b's only share of 0x2 goes
    EXPECT_EQ(g_closed, Closed({0x2}));
    EXPECT_EQ(b.Get(), H(0x1));
}

TEST_F(HandleHolderTest, SharedCopiesReleasedOnManyThreadsCloseOnce) {
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> threads;
        {
            // Leaves scope while threads may still be running, so the last release can fall on
            // this thread or on a worker.
            SharedMinusOne original(H(0x60 + round));
            for (int i = 0; i < 8; ++i)
                threads.emplace_back([copy = original]() mutable { SharedMinusOne mine = copy; });
        }
        // Joining inside the round makes the closes arrive in round order, which the index
        // comparison below depends on.
        for (std::thread& t : threads)
            t.join();
    }
    // Fatal on a mismatch, because the loop below indexes 20 entries.
    ASSERT_EQ(g_closed.size(), 20u);
    for (int round = 0; round < 20; ++round)
        EXPECT_EQ(g_closed[round], H(0x60 + round));
}

TEST_F(HandleHolderTest, FailingCloseIsIgnoredAndNotRetried) {
    g_closeResult = FALSE;
    { UniqueMinusOne h(H(0x70)); }
    // One entry means that the failed close was not tried again; the FALSE still reaches the
    // checker.
    EXPECT_EQ(g_closed, Closed({0x70}));
    EXPECT_EQ(g_checked, std::vector<BOOL>({FALSE}));
}

TEST_F(HandleHolderTest, HandlePolicyClosesOnlyValidValues) {
    // Each policy filters out its own invalid value before it calls the close function.
    MinusOnePolicy::Close(INVALID_HANDLE_VALUE);
    ZeroPolicy::Close(nullptr);
    EXPECT_TRUE(g_closed.empty());
    MinusOnePolicy::Close(nullptr);  // 0 is a handle to the -1 policy
    EXPECT_EQ(g_closed, Closed({0}));
    EXPECT_EQ(MinusOnePolicy::InvalidValue(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ZeroPolicy::InvalidValue(), nullptr);
}
