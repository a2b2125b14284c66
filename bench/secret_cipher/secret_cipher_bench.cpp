// The cost of opening the stored access token: each call derives its key anew (PBKDF2, 100,000 iterations),
// and start-up, the navigation bar and logout each open it once.
#include <qm_secure_storage/secret_cipher.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

template <typename F>
double median_ms(F&& run) {
    std::vector<double> times;
    for (int round = 0; round < 15; ++round) {
        auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const std::string token(1200, 't');
    auto sealed = qm_secure_storage::encrypt_secret("AbCdEf123456", "token key", token);
    if (sealed.is_error())
        return 1;
    double encrypt = median_ms([&] { (void)qm_secure_storage::encrypt_secret("AbCdEf123456", "token key", token); });
    double decrypt = median_ms([&] {
        (void)qm_secure_storage::decrypt_secret("AbCdEf123456", sealed.value().cipher_text, sealed.value().nonce,
                                                "token key");
    });
    std::printf("secret_cipher_encrypt %.2f ms\nsecret_cipher_decrypt %.2f ms\n", encrypt, decrypt);
    return 0;
}
