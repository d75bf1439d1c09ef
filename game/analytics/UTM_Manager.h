#pragma once
// The share, rate, more-games, privacy-policy and cross-promotion buttons. Sharing hands the
// game's store address to the desktop's share path (the clipboard); the others open the addresses
// of UTM_Data in the system's browser, by argument vector and only for http and https. Opening a
// cross-promotion link also reports it ("PromoA_UTM", "PromoB_UTM"), after the address has gone
// to the browser.

#include <string>

#include "engine/core/game_object.h"

// The link addresses, set with the scene.
struct UTM_Data {
    std::string promoGameA;  // the first cross-promoted game's store address
    std::string promoGameB;  // the second's
    std::string rateUs;      // where the player rates this game
    std::string more;        // the maker's list of games
};

class UTM_Manager : public fl::Behaviour<UTM_Manager> {
public:
    std::string subject;       // share subject and title, made when the scene starts
    std::string shareMessage;  // share text, made when the scene starts
    UTM_Data container;
    std::string storeHost = "https://play.google.com";  // the store's secure web address

    void Share();
    void RateUs();
    void More();
    void Utm_PromoA();
    void Utm_PromoB();
    void PrivacyPolicy(std::string location);

    void start() override;
    static void reflect(fl::Reflector<UTM_Manager>& r);

private:
    void open(const std::string& address);
};
