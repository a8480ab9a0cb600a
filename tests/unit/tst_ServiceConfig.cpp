#include "api/ServiceConfig.h"
#include "support/PlainRights.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

ServiceConfig defaultsForTest()
{
    return {u"https://default.example/api/"_s,
            {{u"key"_s, u"default"_s}},
            u"https://default-store.example/"_s,
            u"nobody@default.invalid"_s};
}

QByteArray withApiBase(const QByteArray &base)
{
    return "{\"apiBase\":\"" + base + "\"}";
}

} // namespace

class TestServiceConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void builtIn();
    void builtInPassesItsOwnRules();
    void parse_emptyObjectKeepsDefaults();
    void parse_overridesEachMember();
    void parse_takesAuthFieldsBack();
    void parse_acceptsApiBase_data();
    void parse_acceptsApiBase();
    void parse_refuses_data();
    void parse_refuses();
    void parse_worksWithoutErrorPointer();

    void load_withoutFilesIsBuiltInAndSilent();
    void load_serviceJsonBesideProgram();
    void load_environmentFileGoesFirst();
    void load_refusedFileLeavesWarningAndNoService_data();
    void load_refusedFileLeavesWarningAndNoService();
    void load_refusedEnvironmentFileDoesNotFallBackToServiceJson();
    void load_refusedServiceJsonIsNamed();
    void load_unreadableServiceJson_data();
    void load_unreadableServiceJson();
    void load_linkToNothingIsNoFile();
    void load_authFieldsForEverybodyLeaveAWarning();
    void load_warningHoldsNoSecret();

private:
    QString inDir(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestServiceConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestServiceConfig::builtIn()
{
    const ServiceConfig config = builtInServiceConfig();
    QVERIFY(config.apiBase.startsWith(u"https://"_s));
    QVERIFY(config.apiBase.endsWith(u"/api/"_s));
    QVERIFY(QUrl(config.storeUrl, QUrl::StrictMode).isValid());
    QVERIFY(config.placeholderEmail.contains(u'@'));
    QCOMPARE(config.authFields, QVariantMap());
}

void TestServiceConfig::builtInPassesItsOwnRules()
{
    QString error;
    const QByteArray json = withApiBase(builtInServiceConfig().apiBase.toUtf8());
    QVERIFY2(parseServiceConfig(json, defaultsForTest(), &error).has_value(), qPrintable(error));
}

void TestServiceConfig::parse_emptyObjectKeepsDefaults()
{
    QString error;
    const auto config = parseServiceConfig("{}", defaultsForTest(), &error);
    QVERIFY(config.has_value());
    QCOMPARE(config->apiBase, u"https://default.example/api/"_s);
    QCOMPARE(config->authFields, QVariantMap({{u"key"_s, u"default"_s}}));
    QCOMPARE(config->storeUrl, u"https://default-store.example/"_s);
    QCOMPARE(config->placeholderEmail, u"nobody@default.invalid"_s);
    QCOMPARE(error, QString());
}

void TestServiceConfig::parse_overridesEachMember()
{
    const QByteArray json =
        R"({"apiBase":"https://other.example/api/","authFields":{"user":"u","secret":"s"},)"
        R"("storeUrl":"https://shop.example/","placeholderEmail":"nobody@other.invalid"})";
    QString error;
    const auto config = parseServiceConfig(json, defaultsForTest(), &error);
    QVERIFY2(config.has_value(), qPrintable(error));
    QCOMPARE(config->apiBase, u"https://other.example/api/"_s);
    QCOMPARE(config->authFields, QVariantMap({{u"user"_s, u"u"_s}, {u"secret"_s, u"s"_s}}));
    QCOMPARE(config->storeUrl, u"https://shop.example/"_s);
    QCOMPARE(config->placeholderEmail, u"nobody@other.invalid"_s);
}

void TestServiceConfig::parse_takesAuthFieldsBack()
{
    const auto config = parseServiceConfig(R"({"authFields":{}})", defaultsForTest(), nullptr);
    QVERIFY(config.has_value());
    QCOMPARE(config->authFields, QVariantMap());
}

void TestServiceConfig::parse_acceptsApiBase_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QString>("expected");

    QTest::newRow("https") << QByteArray("https://vox.example/api/") << u"https://vox.example/api/"_s;
    QTest::newRow("https-port") << QByteArray("https://vox.example:8443/api/")
                                << u"https://vox.example:8443/api/"_s;
    QTest::newRow("https-no-slash") << QByteArray("https://vox.example/api") << u"https://vox.example/api/"_s;
    QTest::newRow("http-localhost") << QByteArray("http://localhost/api/") << u"http://localhost/api/"_s;
    QTest::newRow("http-localhost-port")
        << QByteArray("http://localhost:8080/api/") << u"http://localhost:8080/api/"_s;
    QTest::newRow("http-127.0.0.1") << QByteArray("http://127.0.0.1:8080/api/")
                                    << u"http://127.0.0.1:8080/api/"_s;
    QTest::newRow("http-127.0.0.2") << QByteArray("http://127.0.0.2/api/") << u"http://127.0.0.2/api/"_s;
    QTest::newRow("http-ipv6") << QByteArray("http://[::1]:8080/api/") << u"http://[::1]:8080/api/"_s;
}

void TestServiceConfig::parse_acceptsApiBase()
{
    QFETCH(QByteArray, base);
    QString error;
    const auto config = parseServiceConfig(withApiBase(base), defaultsForTest(), &error);
    QVERIFY2(config.has_value(), qPrintable(error));
    QTEST(config->apiBase, "expected");
}

void TestServiceConfig::parse_refuses_data()
{
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not-json") << QByteArray("apiBase=https://vox.example/api/");
    QTest::newRow("cut-short") << QByteArray("{\"storeUrl\":");
    QTest::newRow("trailing-text") << QByteArray("{} x");
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("number") << QByteArray("1");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("deep-nesting") << QByteArray(100'000, '[');
    QTest::newRow("unknown-key") << QByteArray(R"({"apiBase":"https://vox.example/api/","timeout":5})");
    QTest::newRow("key-in-other-case") << QByteArray(R"({"ApiBase":"https://vox.example/api/"})");
    QTest::newRow("base-number") << QByteArray(R"({"apiBase":5})");
    QTest::newRow("base-null") << QByteArray(R"({"apiBase":null})");
    QTest::newRow("base-array") << QByteArray(R"({"apiBase":["https://vox.example/api/"]})");
    QTest::newRow("store-number") << QByteArray(R"({"storeUrl":5})");
    QTest::newRow("store-boolean") << QByteArray(R"({"storeUrl":true})");
    QTest::newRow("email-object") << QByteArray(R"({"placeholderEmail":{}})");
    QTest::newRow("email-null") << QByteArray(R"({"placeholderEmail":null})");
    QTest::newRow("auth-text") << QByteArray(R"({"authFields":"secret"})");
    QTest::newRow("auth-array") << QByteArray(R"({"authFields":["secret"]})");
    QTest::newRow("auth-null") << QByteArray(R"({"authFields":null})");
    QTest::newRow("auth-nested") << QByteArray(R"({"authFields":{"a":{"b":"c"}}})");
    QTest::newRow("auth-value-array") << QByteArray(R"({"authFields":{"a":[1]}})");
    for (const char *base : {
             "",
             "/",
             "api/",
             "vox.example/api/",
             "//vox.example/api/",
             "https:",
             "https://",
             "https:///api/",
             "https:vox.example",
             "ftp://vox.example/api/",
             "file:///api/",
             "javascript:alert(1)",
             "wss://localhost/",
             "http://vox.example/api/",
             "http://127.0.0.1.evil.example/api/",
             "http://localhost.evil.example/api/",
             "http://evil.example/127.0.0.1/",
             "http://evil.example/#localhost",
             "http://evil.example/?localhost",
             "http://127.0.0.1@evil.example/api/",
             "http://localhost:80@evil.example/api/",
             "http://127.0.0.1evil/",
             "http://10.0.0.1/api/",
             "http://192.168.0.1/api/",
             "http://128.0.0.1/api/",
             "http://0.0.0.0/api/",
             "http://[::]/api/",
             "http://[::2]/api/",
             "http://[2001:db8::1]/api/",
             "http://:8080/api/",
             "http://local host/api/",
             "https://vox.example:99999/api/",
             "https://vox.example/api/?key=1",
             "https://vox.example/api/#part",
             "https://user@vox.example/api/",
             "https://@vox.example/api/",
             "https://user:password@vox.example/api/",
             "http://user@localhost/api/",
             "https://vox.example/a b/",
             "https://vox.example/%zz/",
         }) {
        QTest::addRow("base <%s>", base) << withApiBase(base);
    }
}

void TestServiceConfig::parse_refuses()
{
    QFETCH(QByteArray, json);
    QString error;
    QVERIFY(!parseServiceConfig(json, defaultsForTest(), &error).has_value());
    QVERIFY(!error.isEmpty());
}

void TestServiceConfig::parse_worksWithoutErrorPointer()
{
    QVERIFY(!parseServiceConfig("[]", defaultsForTest(), nullptr).has_value());
    QVERIFY(!parseServiceConfig("{\"apiBase\":\"http://evil.example/\"}", defaultsForTest(), nullptr)
                 .has_value());
    QVERIFY(parseServiceConfig("{}", defaultsForTest(), nullptr).has_value());
}

void TestServiceConfig::load_withoutFilesIsBuiltInAndSilent()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const ServiceConfig config = loadServiceConfig({}, m_dir->path());
    QCOMPARE(config.apiBase, builtInServiceConfig().apiBase);
    QCOMPARE(config.authFields, QVariantMap());
}

void TestServiceConfig::load_serviceJsonBesideProgram()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    makeFile(inDir(u"service.json"_s), withApiBase("https://beside.example/api/"));
    const ServiceConfig config = loadServiceConfig({}, m_dir->path());
    QCOMPARE(config.apiBase, u"https://beside.example/api/"_s);
    QCOMPARE(config.storeUrl, builtInServiceConfig().storeUrl);
    QCOMPARE(config.placeholderEmail, builtInServiceConfig().placeholderEmail);
}

void TestServiceConfig::load_environmentFileGoesFirst()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    makeFile(inDir(u"service.json"_s), "{\"storeUrl\":\"https://beside.example/\"}");
    makeFile(inDir(u"named one.json"_s), withApiBase("https://named.example/api/"));
    const ServiceConfig config = loadServiceConfig(inDir(u"named one.json"_s), m_dir->path());
    QCOMPARE(config.apiBase, u"https://named.example/api/"_s);
    QCOMPARE(config.storeUrl, builtInServiceConfig().storeUrl);
}

void TestServiceConfig::load_refusedFileLeavesWarningAndNoService_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown-key") << QByteArray(R"({"apiBase":"https://x.example/api/","timeout":5})")
                                 << u"timeout"_s;
    QTest::newRow("wrong-type") << QByteArray(R"({"apiBase":"https://x.example/api/","storeUrl":5})")
                                << u"storeUrl"_s;
    QTest::newRow("plain-http") << withApiBase("http://x.example/api/") << u"apiBase"_s;
    QTest::newRow("not-json") << QByteArray("nonsense") << u"."_s;
    QTest::newRow("empty") << QByteArray() << u"."_s;
}

void TestServiceConfig::load_refusedFileLeavesWarningAndNoService()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = inDir(u"deployment.json"_s);
    makeFile(path, content);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(path) + u".*"_s + reason));
    const ServiceConfig config = loadServiceConfig(path, m_dir->path());
    QVERIFY2(config.refusal.contains(path) && config.refusal.contains(QRegularExpression(reason)),
             qPrintable(config.refusal));
    QCOMPARE(config.apiBase, QString());
    QCOMPARE(config.authFields, QVariantMap());
    QCOMPARE(config.storeUrl, QString());
    QCOMPARE(config.placeholderEmail, QString());
}

void TestServiceConfig::load_refusedEnvironmentFileDoesNotFallBackToServiceJson()
{
    makeFile(inDir(u"service.json"_s), withApiBase("https://beside.example/api/"));
    for (const QString &name : {u"missing.json"_s, u"."_s}) {
        const QString path = inDir(name);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path) + u".*\\w"_s));
        const ServiceConfig config = loadServiceConfig(path, m_dir->path());
        QCOMPARE(config.apiBase, QString());
        QVERIFY(!config.refusal.isEmpty());
    }
}

void TestServiceConfig::load_refusedServiceJsonIsNamed()
{
    const QString path = inDir(u"service.json"_s);
    makeFile(path, "{\"unexpected\":1}");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(path) + u".*unexpected"_s));
    QCOMPARE(loadServiceConfig({}, m_dir->path()).apiBase, QString());
}

// What may be there and cannot be read may name another service.
void TestServiceConfig::load_unreadableServiceJson_data()
{
    QTest::addColumn<QFile::Permissions>("file");
    QTest::addColumn<QFile::Permissions>("folder");

    constexpr auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QTest::newRow("file") << QFile::Permissions(QFile::WriteOwner) << QFile::Permissions(all);
    QTest::newRow("folder") << QFile::Permissions(all) << QFile::Permissions(QFile::ReadOwner);
}

void TestServiceConfig::load_unreadableServiceJson()
{
    QFETCH(QFile::Permissions, file);
    QFETCH(QFile::Permissions, folder);
    const QString path = inDir(u"service.json"_s);
    makeFile(path, withApiBase("https://beside.example/api/"));
    QVERIFY(QFile::setPermissions(path, file));
    QVERIFY(QFile::setPermissions(m_dir->path(), folder));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Permission denied"_s));
    ServiceConfig config;
    {
        const PlainRights rights;
        config = loadServiceConfig({}, m_dir->path());
    }
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(config.apiBase, QString());
    QVERIFY2(config.refusal.contains(u"Permission denied"_s), qPrintable(config.refusal));
}

// The package's link to a file that does not exist.
void TestServiceConfig::load_linkToNothingIsNoFile()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(QFile::link(inDir(u"nothing"_s), inDir(u"service.json"_s)));
    QCOMPARE(loadServiceConfig({}, m_dir->path()).apiBase, builtInServiceConfig().apiBase);
}

void TestServiceConfig::load_authFieldsForEverybodyLeaveAWarning()
{
    const QString path = inDir(u"service.json"_s);
    makeFile(path, R"({"authFields":{"token":"TOPSECRET"}})");
    constexpr auto own = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(path, own | QFile::ReadOther));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(path) + u".*everybody"_s));
    ServiceConfig config = loadServiceConfig({}, m_dir->path());
    QCOMPARE(config.authFields, QVariantMap({{u"token"_s, u"TOPSECRET"_s}}));
    QCOMPARE(config.refusal, QString());
    QVERIFY(config.warning.contains(path) && !config.warning.contains(u"TOPSECRET"_s));

    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(QFile::setPermissions(path, own | QFile::ReadGroup));
    QCOMPARE(loadServiceConfig({}, m_dir->path()).warning, QString());
    makeFile(path, withApiBase("https://beside.example/api/"));
    QVERIFY(QFile::setPermissions(path, own | QFile::ReadOther));
    QCOMPARE(loadServiceConfig({}, m_dir->path()).warning, QString());
}

void TestServiceConfig::load_warningHoldsNoSecret()
{
    const QString path = inDir(u"deployment.json"_s);
    makeFile(path, "{\"authFields\":{\"token\":\"TOPSECRET\"},\"storeUrl\":5}");
    QTest::failOnWarning(QRegularExpression(u"TOPSECRET"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^((?!TOPSECRET).)*$"_s));
    QCOMPARE(loadServiceConfig(path, m_dir->path()).authFields, QVariantMap());
}

KVTEDITOR_TEST_MAIN(TestServiceConfig)
#include "tst_ServiceConfig.moc"
