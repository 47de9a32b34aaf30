#include "ui/responsive_runner.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

namespace scalora {

PreparedImage ResponsiveRunner::take_result(JobTicket ticket) {
    QEventLoop loop;
    PreparedImage result;
    std::exception_ptr failure;
    std::thread waiter([&] {
        try {
            result = inner_.take_result(ticket);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: the loop leaves in its own thread, also when it has not
        // started yet.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also ends when the program is asked to quit; the image at hand
    // is still finished, so its worker is left in order.
    waiter.join();
    if (failure) std::rethrow_exception(failure);
    return result;
}

}  // namespace scalora
