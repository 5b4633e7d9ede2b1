<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>The email address you entered is valid.</source>
        <translation>Die eingegebene E-Mail-Adresse ist gültig.</translation>
    </message>
    <message>
        <source>You have to enter something in the email address field.</source>
        <translation>Sie müssen etwas in das Feld für die E-Mail-Adresse eingeben.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it ended unexpectedly.
This probably means you have used an escaping type character like a &apos;\&apos; as the last character in your email address.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie unerwartet endet.
Vermutlich ist das letzte Zeichen Ihrer E-Mail-Adresse ein Maskierungszeichen wie „\“.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains unclosed comments/brackets.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie nicht geschlossene Kommentare oder Klammern enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a domain part.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie keinen Domain-Teil enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains an unclosed angle bracket.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie eine nicht geschlossene spitze Klammer enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains too many closing angle brackets.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie zu viele schließende spitze Klammern enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains more than one @.
You will not create valid messages if you do not change your address.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie mehr als ein @ enthält.
Ohne Änderung der Adresse können Sie keine gültigen Nachrichten erstellen.</translation>
    </message>
    <message>
        <source>The email address you have entered is not valid because it contains an unexpected comma.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie ein unerwartetes Komma enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a @.
You will not create valid messages if you do not change your address.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie kein @ enthält.
Ohne Änderung der Adresse können Sie keine gültigen Nachrichten erstellen.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a local part.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie keinen lokalen Teil enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains quoted text which does not end.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie ein nicht geschlossenes Anführungszeichen enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not seem to contain an actual email address, i.e. something of the form joe@example.org.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie keine richtige E-Mail-Adresse zu enthalten scheint, also etwas in der Form joe@example.org.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains an illegal character.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie ein unzulässiges Zeichen enthält.</translation>
    </message>
    <message>
        <source>The email address you have entered is not valid because it contains an invalid display name.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie einen ungültigen Anzeigenamen enthält.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a &apos;.&apos;.
You will not create valid messages if you do not change your address.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig, weil sie keinen Punkt („.“) enthält.
Ohne Änderung der Adresse können Sie keine gültigen Nachrichten erstellen.</translation>
    </message>
    <message>
        <source>Unknown problem with email address</source>
        <translation>Unbekanntes Problem mit der E-Mail-Adresse</translation>
    </message>
    <message>
        <source>The email address you entered is not valid.
It does not seem to contain an actual email address, i.e. something of the form joe@example.org.</source>
        <translation>Die eingegebene E-Mail-Adresse ist ungültig.
Sie scheint keine richtige E-Mail-Adresse zu enthalten, also etwas in der Form joe@example.org.</translation>
    </message>
</context>
<context>
    <name>TevCharsets</name>
    <message>
        <source>Western European</source>
        <comment>@item Text character set</comment>
        <translation>Westeuropäisch</translation>
    </message>
    <message>
        <source>Central European</source>
        <comment>@item Text character set</comment>
        <translation>Mitteleuropäisch</translation>
    </message>
    <message>
        <source>Baltic</source>
        <comment>@item Text character set</comment>
        <translation>Baltisch</translation>
    </message>
    <message>
        <source>South-Eastern Europe</source>
        <comment>@item Text character set</comment>
        <translation>Südosteuropa</translation>
    </message>
    <message>
        <source>Turkish</source>
        <comment>@item Text character set</comment>
        <translation>Türkisch</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <comment>@item Text character set</comment>
        <translation>Kyrillisch</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <comment>@item Text character set</comment>
        <translation>Traditionelles Chinesisch</translation>
    </message>
    <message>
        <source>Chinese Simplified</source>
        <comment>@item Text character set</comment>
        <translation>Vereinfachtes Chinesisch</translation>
    </message>
    <message>
        <source>Korean</source>
        <comment>@item Text character set</comment>
        <translation>Koreanisch</translation>
    </message>
    <message>
        <source>Japanese</source>
        <comment>@item Text character set</comment>
        <translation>Japanisch</translation>
    </message>
    <message>
        <source>Greek</source>
        <comment>@item Text character set</comment>
        <translation>Griechisch</translation>
    </message>
    <message>
        <source>Arabic</source>
        <comment>@item Text character set</comment>
        <translation>Arabisch</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <comment>@item Text character set</comment>
        <translation>Hebräisch</translation>
    </message>
    <message>
        <source>Thai</source>
        <comment>@item Text character set</comment>
        <translation>Thailändisch</translation>
    </message>
    <message>
        <source>Unicode</source>
        <comment>@item Text character set</comment>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>Other</source>
        <comment>@item Text character set</comment>
        <translation>Andere</translation>
    </message>
    <message>
        <source>%1 ( %2 )</source>
        <comment>@item Text encoding: %1 character set, %2 encoding</comment>
        <translation>%1 ( %2 )</translation>
    </message>
    <message>
        <source>%1 ( %2 )</source>
        <comment>@item %1 character set, %2 encoding</comment>
        <translation>%1 ( %2 )</translation>
    </message>
    <message>
        <source>Other encoding (%1)</source>
        <comment>@item</comment>
        <translation>Andere Kodierung (%1)</translation>
    </message>
</context>
<context>
    <name>TevEncodingProber</name>
    <message>
        <source>Disabled</source>
        <comment>@item Text character set</comment>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Universal</source>
        <comment>@item Text character set</comment>
        <translation>Universell</translation>
    </message>
    <message>
        <source>Arabic</source>
        <comment>@item Text character set</comment>
        <translation>Arabisch</translation>
    </message>
    <message>
        <source>Baltic</source>
        <comment>@item Text character set</comment>
        <translation>Baltisch</translation>
    </message>
    <message>
        <source>Central European</source>
        <comment>@item Text character set</comment>
        <translation>Mitteleuropäisch</translation>
    </message>
    <message>
        <source>Chinese Simplified</source>
        <comment>@item Text character set</comment>
        <translation>Vereinfachtes Chinesisch</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <comment>@item Text character set</comment>
        <translation>Traditionelles Chinesisch</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <comment>@item Text character set</comment>
        <translation>Kyrillisch</translation>
    </message>
    <message>
        <source>Greek</source>
        <comment>@item Text character set</comment>
        <translation>Griechisch</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <comment>@item Text character set</comment>
        <translation>Hebräisch</translation>
    </message>
    <message>
        <source>Japanese</source>
        <comment>@item Text character set</comment>
        <translation>Japanisch</translation>
    </message>
    <message>
        <source>Korean</source>
        <comment>@item Text character set</comment>
        <translation>Koreanisch</translation>
    </message>
    <message>
        <source>Thai</source>
        <comment>@item Text character set</comment>
        <translation>Thailändisch</translation>
    </message>
    <message>
        <source>Turkish</source>
        <comment>@item Text character set</comment>
        <translation>Türkisch</translation>
    </message>
    <message>
        <source>Unicode</source>
        <comment>@item Text character set</comment>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>Western European</source>
        <comment>@item Text character set</comment>
        <translation>Westeuropäisch</translation>
    </message>
</context>
</TS>
