#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

/** Ends the process if the message loop never gets to quit, so a stuck window can never
    hang the test run. The limit is one that only a hang reaches. */
class HardWatchdog
{
public:
    explicit HardWatchdog (int limitMs)
        : thread ([this, limitMs]
                  {
                      std::unique_lock<std::mutex> lock (mutex);
                      if (! condition.wait_for (lock, std::chrono::milliseconds (limitMs), [this] { return stopped; }))
                      {
                          std::cout << "FAILED: the message loop did not finish within " << limitMs << " ms" << std::endl;
                          std::_Exit (2);
                      }
                  })
    {
    }

    ~HardWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopped = true;
        }
        condition.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool stopped = false;
    std::thread thread;
};
