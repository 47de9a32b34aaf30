// A worker that does each job as the real one does and then spoils its
// answer in the one way its first argument names:
//   damaged-tail  the encoded file's last quarter zeroed, its length kept
//   wrong-sides   a picture 7 pixels wider than asked, drawn and claimed so
//   half-answer   half the answer's frame, then nothing more
//   trickle       the answer's frame one byte every half second
// It writes its process id to the file named by its second argument.
#include "engine/pipeline/prepare_image.h"
#include "engine/worker/worker_protocol.h"

#include <csignal>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace scalora;

void write_bytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string framed(const PreparedImage& result) {
    const std::string payload = encode_result(result);
    const std::uint64_t size = payload.size();
    return std::string(reinterpret_cast<const char*>(&size), sizeof size) + payload;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string fault = argv[1];
    std::ofstream(argv[2]) << ::getpid() << "\n";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_IGN);
    while (const auto frame = read_frame(STDIN_FILENO, largest_job_frame)) {
        std::optional<ImageJob> job = decode_job(*frame);
        if (!job) return 1;
        PreparedImage result = prepare_image(*job);
        if (fault == "damaged-tail") {
            const std::size_t quarter = result.encoded.size() / 4;
            result.encoded.replace(result.encoded.size() - quarter, quarter, quarter, '\0');
        } else if (fault == "wrong-sides" && result.status == JobStatus::ok) {
            job->sizing = SizingRules{result.target_size.width + 7, 0, 0, 0};
            result = prepare_image(*job);
        }
        const std::string bytes = framed(result);
        if (fault == "half-answer") {
            write_bytes(std::string_view(bytes).substr(0, bytes.size() / 2));
            for (;;) ::pause();
        }
        if (fault == "trickle") {
            for (const char byte : bytes) {
                write_bytes(std::string_view(&byte, 1));
                ::usleep(500'000);
            }
            continue;
        }
        write_bytes(bytes);
    }
    return 0;
}
