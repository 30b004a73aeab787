/*
 * Tests a WorkerJob, which runs a derived class's run() on a worker thread and delivers its
 * notices on the owner thread. CountingJob posts numbered notices with post(). PacedJob uses
 * postAndWait(), so the worker is held until the owner has handled each notice. MemberJob checks
 * that the worker ends before the derived members are destroyed. spinUntil pumps the owner's event
 * loop so that queued notices and finished() can arrive while a test waits.
 */
#include "common/WorkerJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Posts `steps` numbered notices, a little apart, and stops early when cancelled.
class CountingJob : public common::WorkerJob {
public:
    // This is the number of notices run() posts unless it is cancelled first. Tests set it before
    // start().
    int steps = 50;
    // When set, run() throws before posting anything. The test expects the message to come back
    // through the failure signal.
    bool throwing = false;
    std::vector<int> seen;
    std::vector<std::thread::id> seenOn;
    int finishedCount = 0;
    std::vector<int> finishedAfter; // size of `seen` at each finished()

    CountingJob()
    {
        // Records how many notices had arrived at each finished(), so a full run of 50 gives {50}.
        // This proves every notice came first.
        connect(this, &WorkerJob::finished, this, [this] {
            ++finishedCount;
            finishedAfter.push_back(int(seen.size()));
        });
    }
    // Cancels and joins in the derived destructor, so run() has ended before the members it reads
    // are destroyed. MemberJob tests this order.
    ~CountingJob() override { cancelAndJoin(); }

protected:
    void run() override
    {
        if (throwing)
            throw std::runtime_error("disk on fire");
        // The cancel check before each step ends the loop after the step in progress.
        for (int i = 0; i < steps && !isCancelled(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // The notice runs later on the owner thread, so seen and seenOn are only touched
            // there. i is captured by value, so each notice keeps its own number.
            post([this, i] {
                seen.push_back(i);
                seenOn.push_back(std::this_thread::get_id());
            });
        }
    }
};

// Pumps events in 10 ms slices until done() holds or ms milliseconds pass, 10 s by default. It
// returns done()'s last answer, so a timeout gives false.
bool spinUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(WorkerJob, NoticesArriveInOrderOnTheOwnerThreadBeforeFinished)
{
    CountingJob job;
    int ticks = 0;
    QTimer timer;
    // The 5 ms timer must tick more than 3 times, which shows the owner's loop keeps running
    // during the work.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    ASSERT_TRUE(job.start());
    EXPECT_FALSE(job.start()) << "a second start while busy must be refused";
    ASSERT_TRUE(spinUntil([&] { return job.finishedCount == 1; }));
    ASSERT_EQ(job.seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(job.seen[i], i);
    for (auto id : job.seenOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(job.finishedAfter, std::vector<int>{50});
    EXPECT_FALSE(job.isBusy());
    EXPECT_GT(ticks, 3) << "the owner's event loop must keep running during the work";
}

TEST(WorkerJob, CancelEndsEarlyAndARestartFromFinishedRunsAgain)
{
    CountingJob job;
    job.steps = 100000;
    bool restarted = false;
    // The restart happens inside the finished handler, so start() must accept it there. The second
    // run posts 3 notices, so the second finishedAfter equals the first plus 3.
    QObject::connect(&job, &common::WorkerJob::finished, &job, [&] {
        if (!restarted) {
            restarted = true;
            job.steps = 3;
            EXPECT_TRUE(job.start());
        }
    });
    ASSERT_TRUE(job.start());
    ASSERT_TRUE(spinUntil([&] { return job.seen.size() >= 5; }));
    job.cancel();
    ASSERT_TRUE(spinUntil([&] { return job.finishedCount == 2; }));
    EXPECT_LT(job.finishedAfter[0], 100000);
    EXPECT_EQ(job.finishedAfter[1], job.finishedAfter[0] + 3);
}

TEST(WorkerJob, WaitDeliversEverythingAndAnExceptionBecomesAFailure)
{
    CountingJob job;
    job.steps = 10;
    ASSERT_TRUE(job.start());
    // wait() returns with all 10 notices and finished() already delivered, without any event
    // pumping.
    job.wait();
    EXPECT_EQ(job.seen.size(), 10u);
    EXPECT_EQ(job.finishedCount, 1);

    QString failure;
    QObject::connect(&job, &common::WorkerJob::failure, [&](const QString& what) { failure = what; });
    // The same object is started again. The thrown text reaches the failure slot and finished()
    // still fires, which makes the count 2.
    job.throwing = true;
    ASSERT_TRUE(job.start());
    job.wait();
    EXPECT_EQ(failure, "disk on fire");
    EXPECT_EQ(job.finishedCount, 2);
}

TEST(WorkerJob, DestroyingABusyJobDropsItsPendingNotices)
{
    int delivered = 0;
    {
        CountingJob job;
        job.steps = 100000;
        QObject::connect(&job, &common::WorkerJob::finished, [&] { ++delivered; });
        ASSERT_TRUE(job.start());
        // The scope's end cancels and joins while notices are queued. The processEvents call
        // afterwards must deliver no finished() from the destroyed job.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } // cancels, joins, and the notices still queued go with the object
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

namespace {

// Reports each step with postAndWait(): the owner sees every step before the next is made.
class PacedJob : public common::WorkerJob {
public:
    std::vector<int> seen;
    std::atomic<int> made{0};
    int cancelAt = -1;
    ~PacedJob() override { cancelAndJoin(); }

protected:
    void run() override
    {
        for (int i = 0; i < 20 && !isCancelled(); ++i) {
            // This is set on the worker before postAndWait, and atomic because the owner reads it.
            // Inside the notice, made must still equal i + 1.
            made = i + 1;
            postAndWait([this, i] {
                seen.push_back(i);
                // The worker is held: it has not made the next step yet.
                EXPECT_EQ(made.load(), i + 1);
                // A cancel from inside the notice is seen by the next loop check. With cancelAt 3,
                // notices 0 to 3 arrive and made stops at 4.
                if (i == cancelAt)
                    cancel();
            });
        }
    }
};

} // namespace

TEST(WorkerJob, PacedNoticesHoldTheWorkerSoACancelTakesEffectAtOnce)
{
    PacedJob job;
    job.cancelAt = 3;
    ASSERT_TRUE(job.start());
    ASSERT_TRUE(spinUntil([&] { return !job.isBusy(); }));
    EXPECT_EQ(job.seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(job.made.load(), 4);

    // wait() hands the paced notices over while it waits: no deadlock, all of them delivered.
    PacedJob whole;
    ASSERT_TRUE(whole.start());
    whole.wait();
    EXPECT_FALSE(whole.isBusy());
    EXPECT_EQ(whole.seen.size(), 20u);

    // A job destroyed while its worker is held ends without delivering anything more.
    auto held = std::make_unique<PacedJob>();
    ASSERT_TRUE(held->start());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Destroying the job while its worker may be held in postAndWait must return without hanging.
    held.reset();
}

namespace {

// Its run() keeps using a member of its own after the cancel; the member records its end.
class MemberJob : public common::WorkerJob {
public:
    struct Tracer {
        std::vector<std::string>* log;
        ~Tracer() { log->push_back("member gone"); }
    };
    explicit MemberJob(std::vector<std::string>* log) : m_member{log} {}
    ~MemberJob() override { cancelAndJoin(); }

protected:
    void run() override
    {
        while (!isCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Sleeping after the cancel widens the window in which members destroyed too early would
        // log "member gone" first.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_member.log->push_back("worker ended");
    }

private:
    Tracer m_member;
};

} // namespace

TEST(WorkerJob, ADerivedJobsWorkerEndsBeforeItsMembersGo)
{
    std::vector<std::string> log;
    {
        MemberJob job(&log);
        ASSERT_TRUE(job.start());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The worker's last line must come before the member's destructor.
    EXPECT_EQ(log, (std::vector<std::string>{"worker ended", "member gone"}));
}
