#include "background/HostSession.h"

#include <cstdlib>
#include <dbus/dbus.h>
#include <memory>
#include <string_view>

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// As long as the program's own notification waits for the service.
constexpr int kServiceWaitMs = 10'000;

struct ConnectionClose {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A libdbus error, freed however the call ends.
class Error {
public:
    Error() { dbus_error_init(&error_); }
    ~Error() { dbus_error_free(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &error_; }
    std::string message() const { return error_.message ? error_.message : "no reason given"; }

private:
    DBusError error_;
};

// A service that reads markup in the body would take text of the file for it.
std::string markupEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Whether the service's capabilities hold `capability`; false when it gives none.
bool capable(DBusConnection* bus, const char* capability) {
    const Message call(
        dbus_message_new_method_call(kService, kPath, kInterface, "GetCapabilities"));
    if (!call)
        return false;
    Error error;
    const Message reply(
        dbus_connection_send_with_reply_and_block(bus, call.get(), kServiceWaitMs, error.get()));
    DBusMessageIter arguments;
    if (!reply || !dbus_message_iter_init(reply.get(), &arguments) ||
        dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY)
        return false;
    DBusMessageIter names;
    dbus_message_iter_recurse(&arguments, &names);
    for (; dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING;
         dbus_message_iter_next(&names)) {
        const char* name = nullptr;
        dbus_message_iter_get_basic(&names, &name);
        if (std::string_view(name) == capability)
            return true;
    }
    return false;
}

// The Notify call: no icon, no actions, no hints, the service's own time-out.
Message notifyCall(const std::string& appName, const std::string& summary,
                   const std::string& body) {
    Message call(dbus_message_new_method_call(kService, kPath, kInterface, "Notify"));
    if (!call)
        return nullptr;
    const char* name = appName.c_str();
    const dbus_uint32_t replaces = 0;
    const char* icon = "";
    const char* title = summary.c_str();
    const char* text = body.c_str();
    const dbus_int32_t expires = -1;
    DBusMessageIter arguments;
    DBusMessageIter actions;
    DBusMessageIter hints;
    dbus_message_iter_init_append(call.get(), &arguments);
    const bool built =
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &name) &&
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &replaces) &&
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &icon) &&
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &title) &&
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &text) &&
        dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &actions) &&
        dbus_message_iter_close_container(&arguments, &actions) &&
        dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
        dbus_message_iter_close_container(&arguments, &hints) &&
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_INT32, &expires);
    return built ? std::move(call) : nullptr;
}

// A connection of the updater's own to the session bus, closed when the
// notification is sent: the library shares no state with the host's own use
// of the bus. The address is read at each notification: libdbus reads it
// once for the whole process.
Connection sessionBus(Error& error) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return Connection(dbus_bus_get_private(DBUS_BUS_SESSION, error.get()));
    Connection bus(dbus_connection_open_private(address, error.get()));
    if (bus && !dbus_bus_register(bus.get(), error.get()))
        bus.reset();
    return bus;
}

} // namespace

std::optional<std::string> HostSession::Notify(const std::string& programName,
                                               const TNotification& notification) {
    // libdbus ends the process at text that is not UTF-8.
    for (const std::string* text : {&programName, &notification.Title, &notification.Text})
        if (!dbus_validate_utf8(text->c_str(), nullptr))
            return "The notification's text is not UTF-8";
    Error error;
    const Connection bus = sessionBus(error);
    if (!bus)
        return "No session bus: " + error.message();
    // The host's process goes on when the bus goes away.
    dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
    const std::string body =
        capable(bus.get(), "body-markup") ? markupEscaped(notification.Text) : notification.Text;
    const Message call = notifyCall(programName, notification.Title, body);
    if (!call)
        return "The notification could not be made: no memory";
    const Message reply(dbus_connection_send_with_reply_and_block(bus.get(), call.get(),
                                                                  kServiceWaitMs, error.get()));
    if (!reply)
        return "No notification service showed the notification: " + error.message();
    return std::nullopt;
}
