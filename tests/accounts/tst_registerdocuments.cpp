#include <QtTest>
class RegisterDocumentsTest : public QObject { Q_OBJECT };
QTEST_MAIN(RegisterDocumentsTest)
#include "tst_registerdocuments.moc"
