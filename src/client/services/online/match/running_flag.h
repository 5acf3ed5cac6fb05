#pragma once

namespace tarvik {

/// Marks a single-flight routine as running for as long as the routine lives: set on entry, cleared however it
/// ends, also when its frame is destroyed at shut-down. The flag's owner must outlive it (routines hold theirs).
class RunningFlag {
public:
    explicit RunningFlag(bool& running) : _running(running) { _running = true; }
    ~RunningFlag() { _running = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& _running;
};

}  // namespace tarvik
