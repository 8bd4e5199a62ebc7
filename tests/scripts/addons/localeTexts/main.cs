// Locale texts under LC_ALL=C, whose user default is en-US.
function runCase()
{
   %f = new zaAddFunc();
   echo("before any format [" @ %f.LocaleNumber("1") @ "]");
   echo("name " @ %f.SetLocaleName("9", "1", "0"));
   echo("number " @ %f.LocaleNumber("1234567.891"));
   echo("halves " @ %f.LocaleNumber("0.125"));
   echo("exponent [" @ %f.LocaleNumber("1e5") @ "]");
   echo("currency " @ %f.LocaleCurrency("-1234.5"));
   echo("long " @ %f.LocaleLongDate(2024, 3, 5));
   echo("short " @ %f.LocaleShortDate(2024, 3, 5));
   echo("custom " @ %f.LocaleCustomDate(2024, 3, 5, "yyyy-MM-dd"));
   echo("no such day [" @ %f.LocaleCustomDate(2024, 2, 30, "yyyy") @ "]");
   echo("time " @ %f.LocaleTime(14, 7, 9));
   echo("formated " @ %f.LocaleCurrencyFormated("-1234.5678", 3));

   new ScriptObject(Continental)
   {
      NumDigits = 1;
      LeadingZero = 0;
      Grouping = 3;
      lpDecimalSep = ",";
      lpThousandSep = ".";
      NegativeOrder = 0;
   };
   %index = %f.SetLocaleNumberFormat(Continental);
   echo("format " @ %index @ " " @ %f.LocaleNumber("-1234.25", %index));
   echo("current unchanged " @ %f.LocaleNumber("-1234.25"));
   echo("no object " @ %f.SetLocaleNumberFormat(NoSuchFormatObject));
   echo("no such index [" @ %f.LocaleNumber("1", 99) @ "]");

   echo("not hexadecimal " @ %f.SetLocaleName("zz", "1", "0") @ " " @ %f.LocaleNumber("2.5"));
   echo("german " @ %f.SetLocaleName("7", "1", "0") @ " " @ %f.LocaleNumber("1234.5") @ " " @
      %f.LocaleShortDate(2024, 3, 5) @ " " @ %f.LocaleLongDate(2024, 1, 2));
   echo("german time stays the user's " @ %f.LocaleTime(14, 7, 9));
   echo("sort order " @ %f.SetLocaleName("9", "1", "1"));
}

runCase();
quit();
