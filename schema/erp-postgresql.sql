-- ERP database on a PostgreSQL server: the same tables, columns and indexes as erp.sql.
--
-- Names are left unquoted, so the server keeps them in lower case; the program looks columns
-- up without case.  Money is numeric(19,4), exact; quantities and rates double precision.
-- Flags are integers (0 = false, any other value = true, as the ERP stores -1/0/1).  Dates are
-- date, moments timestamp(0).  Table and column names are the ones the ERP uses.

CREATE TABLE Tabela_Config (
  Codigo integer PRIMARY KEY,
  Minha_UN integer                      -- the installation's own business unit (the emitter)
);

CREATE TABLE Tabela_Unidade_Negocio (
  Codigo integer PRIMARY KEY,
  Razao_social text,
  Descricao text,                       -- trade name
  IE text,
  InscricaoMunicipal text,
  CNPJ text,
  email text,
  Endereco_Logradouro text,
  Endereco_Numero text,
  Endereco_Complemento text,
  Bairro text,
  Codigo_Cidade text,                   -- IBGE municipality code; blank = look it up
  Cidade text,
  UF text,
  CEP text,
  Telefones text
);

CREATE TABLE Tabela_Cli (
  Codigo integer PRIMARY KEY,
  Nome text,
  Ie text,
  Email text,
  CNPJ text,
  Cic text,                             -- CPF
  Codigo_Cidade text,
  Endereco_Logradouro text,
  Endereco_Numero text,
  Endereco_Complemento text,
  Bairro text,
  Cidade text,
  Uf text,
  Cep text,
  Pais text,
  Telefone text,
  Endereco_Logradouro_Ent text,         -- delivery address
  Endereco_Numero_Ent text,
  Endereco_Complemento_Ent text,
  Bairro_ent text,
  Cidade_ent text,
  Uf_ent text,
  Codigo_Cidade_Ent text,
  Transportadora integer                -- the customer's usual carrier
);

CREATE TABLE Tabela_For (
  Codigo integer PRIMARY KEY,
  Nome text,
  Ie text,
  Email text,
  CNPJ text,
  Codigo_Cidade text,
  Endereco_Logradouro text,
  Endereco_Numero text,
  Endereco_Complemento text,
  Bairro text,
  Cidade text,
  Uf text,
  Cep text,
  Pais text,
  Telefone text
);

CREATE TABLE Tabela_Trans (
  Codigo integer PRIMARY KEY,
  Nome text,
  IE text,
  CNPJ text,
  Endereco_Logradouro text,
  Endereco_Numero text,
  Endereco_Complemento text,
  Cidade text,
  UF text
);

CREATE TABLE Tabela_Notas (             -- invoice types
  Codigo integer PRIMARY KEY,
  Descricao text,
  Natureza text,                        -- nature of operation
  Entrada integer                       -- inbound
);

CREATE TABLE Tabela_Fun (               -- employees
  Codigo integer PRIMARY KEY,
  Nome text
);

CREATE TABLE Tabela_Pgto (              -- payment methods
  Codigo integer PRIMARY KEY,
  Descricao text
);

CREATE TABLE Tabela_Habilita (          -- permissions per employee
  Codigo integer,
  Funcionario integer,
  Habilitado integer
);
CREATE UNIQUE INDEX id_habilita ON Tabela_Habilita (Codigo, Funcionario);

CREATE TABLE Tabela_Nota1 (             -- invoice headers
  Link integer PRIMARY KEY,
  Tipo integer,                         -- 2 = with installments, 20 = to an own business unit
  Numero integer,
  Dia date,
  Funcionario integer,
  Fornecedor integer,
  Cliente integer,                      -- customer, or business unit when Tipo = 20
  Desconto numeric(19,4),
  Valor numeric(19,4),
  Frete numeric(19,4),
  Formapgto integer,
  Flag integer,
  Valor_IPI numeric(19,4),
  DespAcess numeric(19,4),
  Valor_ICM numeric(19,4),
  Data_NF_Compra date,
  Num_maquina integer,
  Consignada integer,
  Seguro numeric(19,4),
  Serie text,
  Situacao integer,
  Base_ICM_ST numeric(19,4),
  Valor_ICM_ST numeric(19,4),
  Unidade_Negocio integer,
  Data_Inclusao timestamp(0),
  Base_ICM numeric(19,4),
  Tipo_Nota integer,
  Cfop text,
  QuantidadeVolumes text,
  EspecieVolumes text,
  PesoBrutoVolumes text,
  PesoLiquidoVolumes text,
  Transportadora integer,
  Retencao numeric(19,4),
  Valor_PIS numeric(19,4),
  Valor_Cofins numeric(19,4),
  IR numeric(19,4),
  ContribuicaoSocial numeric(19,4),
  FreteDestinatario integer,
  DadosAdicionais text,
  Data_Entrega date,
  PDOFechado integer,
  Atacado integer,
  CliAutorizado integer,
  Abatimento numeric(19,4),
  Tipo_Impressao integer,               -- 4 = electronic invoice
  Numero_ECF text,
  Valor_ISS numeric(19,4),
  Base_ISS numeric(19,4),
  Base_PIS numeric(19,4),
  Base_Cofins numeric(19,4),
  Valor_a_vista numeric(19,4),
  Valor_a_prazo numeric(19,4),
  ChaveNFe text,
  NaoMovimentouEstoque integer,
  StatusPDO integer,
  CUPOM integer,
  ProtocoloNFe text,
  MarcaVolumes text,
  NumeracaoVolumes text,
  PlacaVeiculo text,
  UFVeiculo text,
  CodigoANTT text,
  FuncionarioTxNfe integer,
  DataTxNfe timestamp(0),
  StatusNFe integer,
  ErroNFe text
);

CREATE TABLE Tabela_Pro (               -- products
  Codigo text PRIMARY KEY,
  Descricao text,
  Descricao_reduzida text,
  Tipo_do_Produto integer,              -- 1 = service
  NCM text,
  Localizacao text,
  Classe_fiscal text,
  Calculo_PIS text,
  Calculo_Cofins text,
  Calculo_IPI text,
  Unidade text,
  Grade integer,                        -- sold by colour and size
  Serie integer,                        -- carries serial numbers
  Pede_Serie integer,                   -- asks for a serial number
  Tapetes integer                       -- carpet sold by length
);

CREATE TABLE Tabela_Cor (               -- colours
  Codigo text PRIMARY KEY,
  Nome text
);

CREATE TABLE Tabela_Nota2 (             -- invoice lines; Tipo 35 = breakdown row of a line
  Link integer NOT NULL,
  Tipo integer,
  Numero integer,
  Dia date,
  Codigo text,
  Quantidade double precision,
  Desconto numeric(19,4),
  Valor numeric(19,4),
  Rateio_frete numeric(19,4),
  Rateio_despacess numeric(19,4),
  Extensao text,
  Num_maquina integer,
  Qt_Retornada double precision,
  Rateio_seguro numeric(19,4),
  Situacao integer,
  Valor_Compra numeric(19,4),
  Fator_conversao double precision,
  Cor text,
  Tamanho text,
  Unidade_Negocio integer,
  Qt_consignada double precision,
  Numero_serie text,
  Valor_Comissao numeric(19,4),
  Rateio_Retencao numeric(19,4),
  Item integer,
  Cfop text,
  Funcionario integer,
  Valor_ICM numeric(19,4),
  Base_ICM numeric(19,4),
  Aliquota_ICM double precision,
  Situacao_Tributaria_ICM integer,
  Valor_ICM_ST numeric(19,4),
  Base_ICM_ST numeric(19,4),
  Aliquota_ICM_ST double precision,
  Custo_sem_ICM numeric(19,4),
  Valor_IPI numeric(19,4),
  Base_IPI numeric(19,4),
  Aliquota_IPI double precision,
  Situacao_Tributaria_IPI double precision,
  Valor_PIS numeric(19,4),
  Base_PIS numeric(19,4),
  Aliquota_PIS double precision,
  Situacao_Tributaria_PIS double precision,
  Valor_Cofins numeric(19,4),
  Base_Cofins numeric(19,4),
  Aliquota_Cofins double precision,
  Situacao_Tributaria_Cofins double precision,
  Valor_ISS numeric(19,4),
  Base_ISS numeric(19,4),
  Aliquota_ISS double precision,
  Lista_Servico integer,
  Procedencia integer
);
CREATE INDEX ix_nota2_link_item ON Tabela_Nota2 (Link, Item);

CREATE TABLE Tabela_Juntar_Notas (      -- invoices joined into another one
  Link integer NOT NULL,
  Link_Origem integer NOT NULL
);
CREATE INDEX ix_juntar_link ON Tabela_Juntar_Notas (Link);

CREATE TABLE Tabela_Fluxo (             -- installments
  Link integer NOT NULL,
  Duplicata text,
  Vencimento date,
  Prazo numeric(19,4),
  Dinheiro numeric(19,4),
  Cheque numeric(19,4),
  ticket numeric(19,4),
  vale numeric(19,4)
);
CREATE INDEX ix_fluxo_link_vencimento ON Tabela_Fluxo (Link, Vencimento);
