/*
 * Picks the dial-up backend from a configuration string. A branch that can supply a backend
 * returns it directly; whatever falls through the chain ends at the unavailable service, so the
 * caller gets an object in every case.
 */
#include "dialup/DialUpServiceFactory.h"

#include "dialup/DialUpErrors.h"
#include "dialup/SimDialUpService.h"

QString UnavailableDialUpService::errorText(quint32 code) const
{
    return DialUpError::text(code);
}

std::unique_ptr<DialUpService> createDialUpService(const QString& choice, QString* message)
{
    auto say = [message](const QString& text) {
        if (message) *message = text;
    };
    const QString simPrefix = QStringLiteral("sim:");
    if (choice.startsWith(simPrefix)) {
        // "sim:demo.ini" gives the file "demo.ini"; a bare "sim:" leaves nothing and falls through
        // with a message.
        const QString file = choice.mid(simPrefix.size());
        if (!file.isEmpty()) return std::make_unique<SimDialUpService>(file);
        say(QStringLiteral("TAKTOMAT_DIALUP: nach \"sim:\" fehlt der Name der Zustandsdatei."));
    } else if (choice == QLatin1String("networkmanager")) {
        if (auto service = NetworkManagerDialUp::create()) return service;
        say(QStringLiteral("NetworkManager ist nicht erreichbar; das DFÜ-Netzwerk ist nicht verfügbar."));
    } else if (choice.isEmpty()) {
        // Nothing was asked for by name here, so failing to reach NetworkManager sets no message.
        if (auto service = NetworkManagerDialUp::create()) return service;
    } else if (choice != QLatin1String("none")) {
        say(QStringLiteral(
                "TAKTOMAT_DIALUP: unbekannter Wert \"%1\" (erlaubt: networkmanager, sim:DATEI, none).")
                .arg(choice));
    }
    return std::make_unique<UnavailableDialUpService>();
}
