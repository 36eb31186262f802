-- Municipality file "Ceps.mdb" (an SQLite file despite its name): IBGE codes by state and city.
-- Codes are texts, so that their leading zeros stay.

CREATE TABLE Tabela_Municipios_IBGE (
  UF TEXT,                              -- state, upper case
  Cod_Uf TEXT,                          -- IBGE state code, two digits
  Cod_Municipio TEXT,                   -- IBGE municipality code within the state, five digits
  NomeMunicipio TEXT,                   -- upper case, with accents
  NomeSemAcento TEXT                    -- upper case, without accents
);
CREATE INDEX ix_municipios_nome ON Tabela_Municipios_IBGE (UF, NomeMunicipio);
CREATE INDEX ix_municipios_sem_acento ON Tabela_Municipios_IBGE (UF, NomeSemAcento);
