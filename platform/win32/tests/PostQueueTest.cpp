/*
 * Checks the queue that carries posted window messages from several threads to one owner. The
 * owner binds the queue and gets a descriptor that is readable while messages wait. Posts go into
 * a ring of fixed capacity and are refused when it is full, and Drain hands the waiting ones to a
 * handler in order. The queue is a single shared instance, so each test binds it and drains what
 * an earlier test may have left.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <thread>
#include <vector>

#include "win32/Win32.h"

namespace {
constexpr UINT WM_USER = 0x400;
// Makes a window handle out of a number, so that a drained message shows which post it came from.
HWND Fake(uintptr_t n) { return reinterpret_cast<HWND>(n); }

// With the default of 0 ms this looks without waiting. A timeout and a poll error both count as
// not readable.
bool Readable(int fd, int ms = 0) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

std::vector<Win32PostedMsg> DrainAll(Win32PostQueue& q) {
  std::vector<Win32PostedMsg> got;
  q.Drain([&](const Win32PostedMsg& m) { got.push_back(m); });
  return got;
}
}  // namespace

TEST(PostQueue, KeepsOrderRefusesWhenFullAndSignalsWhileMessagesWait) {
  auto& q = Win32PostQueue::Instance();
  const int fd = q.Bind();
  ASSERT_GT(fd, 0);
  DrainAll(q);
  EXPECT_FALSE(Readable(fd));
  // Each message carries its own number twice, the second time negated, so message 3 must come
  // back as 3 and -3. The negative value also shows that the sign of lParam survives.
  for (size_t i = 0; i < Win32PostQueue::kCapacity; ++i) ASSERT_TRUE(PostMessage(Fake(1), WM_USER, i, -(LPARAM)i));
  EXPECT_TRUE(Readable(fd));
  EXPECT_FALSE(PostMessage(Fake(1), WM_USER, 0, 0)) << "the ring is full";
  auto got = DrainAll(q);
  ASSERT_EQ(got.size(), Win32PostQueue::kCapacity);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].hwnd, Fake(1));
    EXPECT_EQ(got[i].wParam, i);
    EXPECT_EQ(got[i].lParam, -(LPARAM)i);
  }
  // Draining must also quiet the descriptor, or an owner that sleeps on it would wake again and
  // again for nothing.
  EXPECT_FALSE(Readable(fd));
  EXPECT_TRUE(PostMessage(Fake(2), WM_USER + 1, 5, 6));
  got = DrainAll(q);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, (UINT)WM_USER + 1);
}

TEST(PostQueue, WhatAHandlerPostsWaitsForTheNextDrain) {
  auto& q = Win32PostQueue::Instance();
  const int fd = q.Bind();
  DrainAll(q);
  ASSERT_TRUE(PostMessage(Fake(3), WM_USER, 0, 0));
  int handled = 0;
  // The handler posts a message for each one it gets. If Drain also took what arrives while it
  // runs, this call would not end.
  q.Drain([&](const Win32PostedMsg& m) {
    ++handled;
    PostMessage(m.hwnd, m.message, m.wParam + 1, 0);
  });
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(Readable(fd)) << "the repost must wake the owner again";
  auto got = DrainAll(q);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 1u);
}

TEST(PostQueue, ThreadMessagesGoToTheOwnerOnly) {
  auto& q = Win32PostQueue::Instance();
  q.Bind();
  DrainAll(q);
  // PostMessage refuses a null window, while a message posted to the thread arrives with one. That
  // is how the owner tells the two kinds apart.
  EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
  EXPECT_FALSE(PostThreadMessage(GetCurrentThreadId() + 1, WM_USER, 0, 0));
  EXPECT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER + 2, 8, 9));
  auto got = DrainAll(q);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, nullptr);
  EXPECT_EQ(got[0].lParam, 9);
}

// Several threads post at once while the owner sleeps on the descriptor and
// drains: nothing is lost and each thread's posts keep their order. Under
// ThreadSanitizer this also shows the ring free of races.
TEST(PostQueue, ManyPostersOneOwnerLoseNothing) {
  auto& q = Win32PostQueue::Instance();
  const int fd = q.Bind();
  DrainAll(q);
  constexpr int kThreads = 4, kEach = 5000;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([t] {
      // The counter moves on only after an accepted post. A refused message is tried again before
      // the next one, so a full ring costs time but not order.
      for (int i = 0; i < kEach;)
        if (PostMessage(Fake(10 + t), WM_USER, (WPARAM)i, 0)) ++i;
        else std::this_thread::yield();   // full: let the owner drain
    });
  std::vector<int> next(kThreads, 0);
  int total = 0;
  while (total < kThreads * kEach) {
    // Five seconds without a message end the loop, so a lost one shows up in the total instead of
    // leaving the owner asleep here.
    if (!Readable(fd, 5000)) break;
    q.Drain([&](const Win32PostedMsg& m) {
      int t = (int)(reinterpret_cast<uintptr_t>(m.hwnd) - 10);
      // This keeps the index into next within bounds. Its return leaves the handler for this one
      // message, not the test.
      ASSERT_TRUE(t >= 0 && t < kThreads);
      EXPECT_EQ((int)m.wParam, next[t]);
      // Taken from the message and not counted up, so one gap is reported once and not for every
      // later message.
      next[t] = (int)m.wParam + 1;
      ++total;
    });
  }
  for (auto& p : posters) p.join();
  EXPECT_EQ(total, kThreads * kEach);
}
