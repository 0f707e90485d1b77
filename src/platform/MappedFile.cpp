#include "platform/MappedFile.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The guarded mappings, where the bus error handler can read them without a
// lock: a slot is free while its start is 0, and kept while it is set up.
// It also names the mapping's owner, which texts hold through an address
// shortened to 48 bits, so that leak checkers see it reachable.
struct GuardSlot
{
    std::atomic<uintptr_t> start{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<MappedFile*> file{nullptr};
};
constexpr uintptr_t kSlotBeingSet = 1;
std::array<GuardSlot, 1024> gGuardSlots;
std::atomic<int> gLiveMappings{0};

struct sigaction gPreviousBusAction;
uintptr_t gPageBytes = 4096;

bool InGuardedMapping(uintptr_t address)
{
    for (const GuardSlot& slot : gGuardSlots) {
        const uintptr_t start = slot.start.load(std::memory_order_acquire);
        if (start > kSlotBeingSet && address >= start &&
            address < slot.end.load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

// A read past the end of a file cut under its mapping: the page becomes a
// page of zeros and the read goes on. Any other bus error goes where it went
// before.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    if (InGuardedMapping(address)) {
        void* page = reinterpret_cast<void*>(address & ~(gPageBytes - 1));
        if (::mmap(page, gPageBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED)
            return;
    }
    const struct sigaction previous = gPreviousBusAction;
    const bool previousHandles = (previous.sa_flags & SA_SIGINFO) ||
                                 (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN);
    // A handler that asked to be reset when called (as a crash reporter
    // does) is reset, as the system would have done; with no handler the
    // read is tried again under the default action. Either way the program
    // ends as it would have without this handler.
    if (!previousHandles || (previous.sa_flags & SA_RESETHAND)) {
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(SIGBUS, &fallback, nullptr);
    }
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(signal, info, context);
    else if (previousHandles)
        previous.sa_handler(signal);
}

void InstallBusErrorHandler()
{
    gPageBytes = uintptr_t(::sysconf(_SC_PAGESIZE));
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPreviousBusAction);
}

int TakeGuardSlot(uintptr_t start, uintptr_t end, MappedFile* file)
{
    static std::once_flag installed;
    std::call_once(installed, InstallBusErrorHandler);
    for (size_t index = 0; index < gGuardSlots.size(); ++index) {
        GuardSlot& slot = gGuardSlots[index];
        uintptr_t free = 0;
        if (slot.start.compare_exchange_strong(free, kSlotBeingSet, std::memory_order_acq_rel)) {
            slot.end.store(end, std::memory_order_relaxed);
            slot.file.store(file, std::memory_order_relaxed);
            slot.start.store(start, std::memory_order_release);
            return int(index);
        }
    }
    return -1;
}

} // namespace

MappedFile* MappedFile::Map(int descriptor, qint64 size)
{
    if (descriptor < 0 || size <= 0 || uint64_t(size) > SIZE_MAX)
        return nullptr;
    void* data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, descriptor, 0);
    if (data == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(data);
    gLiveMappings.fetch_add(1, std::memory_order_relaxed);
    auto* file = new MappedFile(static_cast<const uint8_t*>(data), size);
    file->m_slot = TakeGuardSlot(start, start + uintptr_t(size), file);
    return file;
}

MappedFile* MappedFile::MapImage(int descriptor, qint64 fileSize, qint64 imageSize)
{
    if (fileSize < 0 || imageSize <= 0 || fileSize > imageSize || uint64_t(imageSize) > SIZE_MAX ||
        (fileSize > 0 && descriptor < 0))
        return nullptr;
    // Zeros first, then the file's pages in place over their start: both
    // private, so writing a page copies it and nothing reaches the file.
    void* data = ::mmap(nullptr, size_t(imageSize), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (data == MAP_FAILED)
        return nullptr;
    if (fileSize > 0 && ::mmap(data, size_t(fileSize), PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_FIXED, descriptor, 0) == MAP_FAILED) {
        ::munmap(data, size_t(imageSize));
        return nullptr;
    }
    const auto start = reinterpret_cast<uintptr_t>(data);
    gLiveMappings.fetch_add(1, std::memory_order_relaxed);
    auto* file = new MappedFile(static_cast<const uint8_t*>(data), imageSize);
    file->m_slot = TakeGuardSlot(start, start + uintptr_t(imageSize), file);
    file->m_writable = true;
    return file;
}

void MappedFile::Write(qint64 offset, const void* bytes, qint64 count)
{
    if (!m_writable || offset < 0 || count <= 0 || offset > m_size || count > m_size - offset)
        return;
    std::memcpy(const_cast<uint8_t*>(m_data) + offset, bytes, size_t(count));
    const qint64 page = qint64(gPageBytes);
    m_written.emplace_back(offset / page * page, (offset + count + page - 1) / page * page);
}

void MappedFile::Seal()
{
    if (!m_writable)
        return;
    m_writable = false;
    std::sort(m_written.begin(), m_written.end());
    std::vector<std::pair<qint64, qint64>> merged;
    for (const auto& range : m_written) {
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    m_written = std::move(merged);
    ::mprotect(const_cast<uint8_t*>(m_data), size_t(m_size), PROT_READ);
}

MappedFile::~MappedFile()
{
    if (m_slot >= 0) {
        gGuardSlots[size_t(m_slot)].file.store(nullptr, std::memory_order_relaxed);
        gGuardSlots[size_t(m_slot)].start.store(0, std::memory_order_release);
    }
    ::munmap(const_cast<uint8_t*>(m_data), size_t(m_size));
    gLiveMappings.fetch_sub(1, std::memory_order_relaxed);
}

void MappedFile::Drop()
{
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void MappedFile::ReleasePages() const
{
    // A read-only file mapping: the pages are dropped from this process
    // only, never their contents. The written pages of an image exist
    // nowhere else, so only the ranges between them go (none before the
    // image is sealed).
    if (m_writable)
        return;
    auto* data = const_cast<uint8_t*>(m_data);
    qint64 from = 0;
    for (const auto& [start, end] : m_written) {
        if (start > from)
            ::madvise(data + from, size_t(start - from), MADV_DONTNEED);
        from = std::max(from, end);
    }
    if (from < m_size)
        ::madvise(data + from, size_t(m_size - from), MADV_DONTNEED);
}

void MappedFile::BringInPages() const
{
#ifdef MADV_POPULATE_READ
    // A kernel without it refuses the call; the pages then come one by one.
    // Pages past the end of a file cut shorter since it was mapped stop it
    // there, with an error instead of a bus error.
    ::madvise(const_cast<uint8_t*>(m_data), size_t(m_size), MADV_POPULATE_READ);
#endif
}

int MappedFile::LiveCount()
{
    return gLiveMappings.load(std::memory_order_relaxed);
}
